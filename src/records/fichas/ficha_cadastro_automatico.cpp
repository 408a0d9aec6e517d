#include "ficha_cadastro_automatico.h"

#include "emissao_de_fichas.h"
#include "gerar_fichas_automaticas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace ktrm {

TForm_FichaCadastroAutomatico::TForm_FichaCadastroAutomatico(Sessao &sessao, QWidget *parent)
    : JanelaDeFichasDaEmpresa(sessao, parent, QStringLiteral("Fantasia"), true)
{
    setObjectName(QStringLiteral("Form_FichaCadastroAutomatico"));
    setWindowTitle(QStringLiteral("Geração de fichas automático"));
    layout_->addLayout(acesso_);
    montarGradeEPainel("ProgressBar");
    painel_.barra->hide();

    connect(selecao_, &SelecaoDaEmpresaDaFicha::empresaMudou, this, &TForm_FichaCadastroAutomatico::empresaMudou);
    connect(painel_.BitBtn_Ok, &QPushButton::clicked, this, &TForm_FichaCadastroAutomatico::BitBtn_OkClick);
    empresaMudou();
}

void TForm_FichaCadastroAutomatico::empresaMudou()
{
    lerUsuarios();
    usuariosMudaram();
}

void TForm_FichaCadastroAutomatico::usuariosMudaram()
{
    const bool vazia = usuarios_->rowCount() == 0;
    painel_.Label_Usuarios->setVisible(!vazia);
    painel_.RxCalcEdit_Usuarios->setVisible(!vazia);
    painel_.BitBtn_Ok->setEnabled(!vazia);
    painel_.RxCalcEdit_Usuarios->setText(vazia ? QString()
                                               : QString::number(PrevisaoDeFichas(sessao_.banco(), selecao_->empresa())));
}

void TForm_FichaCadastroAutomatico::BitBtn_OkClick()
{
    const QString empresa = selecao_->empresa();
    if (empresa.isEmpty() || ocupado_)
        return;
    if (!selecao_->periodo()) {
        sessao_.dialogos().mensagem(MensagemEmpresaSemPeriodoAtivo);
        return;
    }
    const QString periodo = selecao_->periodo()->codigo;
    // After an interruption the operator chooses: go on with the employees
    // not reached, or a whole second run, which issues again for everyone.
    std::optional<ResultadoDaGeracao> continuar;
    if (interrompida_ && interrompida_->empresa == empresa && interrompida_->periodo == periodo
        && sessao_.dialogos().confirma(textoDaContinuacao(interrompida_->resultado.pendentes, true)))
        continuar = interrompida_->resultado;
    gerar(empresa, periodo, continuar);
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
                                          const std::optional<ResultadoDaGeracao> &interrompida)
{
    if (!comecarGeracao())
        return;
    // A whole new run is the operator's choice over the interrupted one; a
    // resume keeps the offer until it has gone through.
    if (!interrompida)
        interrompida_.reset();
    selecao_->campo()->setEnabled(false);
    QProgressBar *barra = painel_.barra;
    barra->show();
    barra->setRange(0, interrompida ? int(interrompida->pendentes.size()) : usuarios_->rowCount());
    barra->setValue(0);
    const auto progresso = [barra](int feitos, int total) {
        barra->setMaximum(total);
        barra->setValue(feitos);
        // Painted, but no click or key gets through meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const QString login = sessao_.usuario().login;
    const QDate hoje = sessao_.relogio().hoje();
    bool percorrida = false;
    const QString mensagem = gerarFichas([&] {
        ResultadoDaGeracao r = interrompida ? ContinuarFichasAutomaticas(sessao_.banco(), empresa, periodo,
                                                                         *interrompida, login, hoje, progresso)
                                            : GerarFichasAutomaticas(sessao_.banco(), empresa, periodo, login, hoje,
                                                                     progresso);
        percorrida = true;
        return r;
    });
    // A run that failed before its first employee (the server still away)
    // leaves the offer as it was: forgetting it would make the next "Gerar
    // Fichas" issue again for the employees already done.
    const bool interrompidaAgora = !ultimaGeracao_.interrupcao.isEmpty();
    if (interrompidaAgora)
        interrompida_ = Interrompida{empresa, periodo, ultimaGeracao_};
    else if (percorrida)
        interrompida_.reset();
    ocupado_ = false;
    selecao_->campo()->setEnabled(true);
    // The employees' counts went back to zero. A lost connection may still
    // be down: the list then stays as it was.
    try {
        CarregarUsuariosAtivos(sessao_.banco(), empresa, *usuarios_);
        usuariosMudaram();
    } catch (const db::ErroBanco &) {
        painel_.BitBtn_Ok->setEnabled(usuarios_->rowCount() > 0);
    }
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
    if (interrompidaAgora && !interrompida_->resultado.pendentes.isEmpty()
        && sessao_.dialogos().confirma(textoDaContinuacao(interrompida_->resultado.pendentes, false)))
        gerar(empresa, periodo, interrompida_->resultado);
}

}  // namespace ktrm
