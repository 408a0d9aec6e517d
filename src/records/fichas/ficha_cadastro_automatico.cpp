#include "ficha_cadastro_automatico.h"

#include "emissao_de_fichas.h"
#include "gerar_fichas_automaticas.h"
#include "selecao_da_empresa_da_ficha.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_FichaCadastroAutomatico::TForm_FichaCadastroAutomatico(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_FichaCadastroAutomatico"));
    setWindowTitle(QStringLiteral("Geração de fichas automático"));
    auto *layout = new QVBoxLayout(this);

    auto *acesso = new QGridLayout;
    selecao_ = new SelecaoDaEmpresaDaFicha(sessao_, this, saidaDeCampo_, acesso, QStringLiteral("Fantasia"), true);
    layout->addLayout(acesso);

    grade_ = GradeDeUsuariosAtivos(this, usuarios_);
    layout->addWidget(grade_, 1);

    const PainelDaGeracao painel = MontarPainelDaGeracao(this, layout, "ProgressBar");
    Label_Usuarios = painel.Label_Usuarios;
    RxCalcEdit_Usuarios = painel.RxCalcEdit_Usuarios;
    RxCalcEdit_FichasLancadas = painel.RxCalcEdit_FichasLancadas;
    RxCalcEdit_FichasRecusadas = painel.RxCalcEdit_FichasRecusadas;
    BitBtn_Ok = painel.BitBtn_Ok;
    BitBtn1 = painel.BitBtn1;
    ProgressBar = painel.barra;
    Panel_Resumo = painel.Panel_Resumo;
    ProgressBar->hide();

    connect(selecao_, &SelecaoDaEmpresaDaFicha::empresaMudou, this, &TForm_FichaCadastroAutomatico::empresaMudou);
    connect(BitBtn_Ok, &QPushButton::clicked, this, &TForm_FichaCadastroAutomatico::BitBtn_OkClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    empresaMudou();
}

void TForm_FichaCadastroAutomatico::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(45, 13);
    saidaDeCampo_.focar(selecao_->campo());
}

void TForm_FichaCadastroAutomatico::closeEvent(QCloseEvent *evento)
{
    // A run goes to its end: the window stays until it is over.
    if (gerando_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

void TForm_FichaCadastroAutomatico::empresaMudou()
{
    if (selecao_->empresa().isEmpty()) {
        usuarios_->definirLinhas({});
    } else {
        CarregarUsuariosAtivos(sessao_.banco(), selecao_->empresa(), *usuarios_);
        grade_->resizeColumnsToContents();
    }
    usuariosMudaram();
}

void TForm_FichaCadastroAutomatico::usuariosMudaram()
{
    const bool vazia = usuarios_->rowCount() == 0;
    Label_Usuarios->setVisible(!vazia);
    RxCalcEdit_Usuarios->setVisible(!vazia);
    BitBtn_Ok->setEnabled(!vazia);
    RxCalcEdit_Usuarios->setText(vazia ? QString() : QString::number(PrevisaoDeFichas(sessao_.banco(), selecao_->empresa())));
}

void TForm_FichaCadastroAutomatico::BitBtn_OkClick()
{
    const QString empresa = selecao_->empresa();
    if (empresa.isEmpty() || gerando_)
        return;
    if (!selecao_->periodo()) {
        sessao_.dialogos().mensagem(MensagemEmpresaSemPeriodoAtivo);
        return;
    }
    const QString periodo = selecao_->periodo()->codigo;
    // After an interruption the operator chooses: go on with the employees
    // not reached, or a whole second run, which issues again for everyone.
    std::optional<QStringList> pendentes;
    if (interrompida_ && interrompida_->empresa == empresa && interrompida_->periodo == periodo
        && sessao_.dialogos().confirma(textoDaContinuacao(interrompida_->pendentes, true)))
        pendentes = interrompida_->pendentes;
    gerar(empresa, periodo, pendentes);
}

QString TForm_FichaCadastroAutomatico::textoDaContinuacao(const QStringList &pendentes, bool novaGeracao) const
{
    QString nome;
    for (int i = 0; i < usuarios_->rowCount(); ++i)
        if (usuarios_->valor(i, QStringLiteral("Usuario")).toString().trimmed() == pendentes.value(0).trimmed())
            nome = QStringLiteral(" - ") + usuarios_->valor(i, QStringLiteral("Nome")).toString().trimmed();
    const QString continuar = QStringLiteral("Continuar a partir do funcionário %1%2 (%3 funcionário(s) sem fichas)?")
                                  .arg(pendentes.value(0).trimmed(), nome)
                                  .arg(pendentes.size());
    if (!novaGeracao)
        return continuar;
    return QStringLiteral("A última geração desta empresa foi interrompida.\n") + continuar
           + QStringLiteral("\nNão: gerar novamente para todos os funcionários.");
}

void TForm_FichaCadastroAutomatico::gerar(const QString &empresa, const QString &periodo,
                                          const std::optional<QStringList> &pendentes)
{
    gerando_ = true;
    interrompida_.reset();
    BitBtn_Ok->setEnabled(false);
    selecao_->campo()->setEnabled(false);
    Panel_Resumo->show();
    ProgressBar->show();
    ProgressBar->setRange(0, pendentes ? int(pendentes->size()) : usuarios_->rowCount());
    ProgressBar->setValue(0);
    RxCalcEdit_FichasLancadas->setText(QStringLiteral("0"));
    RxCalcEdit_FichasRecusadas->setText(QStringLiteral("0"));
    QString mensagem;
    ResultadoDaGeracao resultado;
    const auto progresso = [this](int feitos, int total) {
        ProgressBar->setMaximum(total);
        ProgressBar->setValue(feitos);
        // Painted, but no click or key gets through meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        const QString login = sessao_.usuario().login;
        const QDate hoje = sessao_.relogio().hoje();
        resultado = pendentes ? ContinuarFichasAutomaticas(sessao_.banco(), empresa, periodo, *pendentes, login, hoje,
                                                           progresso)
                              : GerarFichasAutomaticas(sessao_.banco(), empresa, periodo, login, hoje, progresso);
    } catch (const Recusa &r) {
        mensagem = r.mensagem();
    } catch (const db::ErroBanco &e) {
        mensagem = e.textoDoServidor();
    }
    RxCalcEdit_FichasLancadas->setText(QString::number(resultado.lancadas));
    RxCalcEdit_FichasRecusadas->setText(QString::number(resultado.recusadas));
    const QString contagem = QStringLiteral("Fichas lançadas: %1\nFichas recusadas: %2")
                                 .arg(resultado.lancadas)
                                 .arg(resultado.recusadas);
    if (!resultado.interrupcao.isEmpty()) {
        interrompida_ = Interrompida{empresa, periodo, resultado.pendentes};
        mensagem = QStringLiteral("Geração interrompida: ") + resultado.interrupcao + QLatin1Char('\n') + contagem;
    } else if (!resultado.falhaDaConfirmacao.isEmpty()) {
        mensagem = contagem + QLatin1Char('\n') + resultado.falhaDaConfirmacao;
    }
    gerando_ = false;
    selecao_->campo()->setEnabled(true);
    // The employees' counts went back to zero. A lost connection may still
    // be down: the list then stays as it was.
    try {
        CarregarUsuariosAtivos(sessao_.banco(), empresa, *usuarios_);
        usuariosMudaram();
    } catch (const db::ErroBanco &) {
        BitBtn_Ok->setEnabled(usuarios_->rowCount() > 0);
    }
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
    if (interrompida_ && !interrompida_->pendentes.isEmpty()
        && sessao_.dialogos().confirma(textoDaContinuacao(interrompida_->pendentes, false)))
        gerar(empresa, periodo, interrompida_->pendentes);
}

}  // namespace ktrm
