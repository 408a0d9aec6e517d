#include "importar_usuario_ficha.h"

#include "arquivo_ticket.h"
#include "records/fichas/emissao_de_fichas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "records/fichas/selecao_da_empresa_da_ficha.h"
#include "shell/progresso_da_troca.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QAction>
#include <QCloseEvent>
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

TForm_ImportarUsuarioFicha::TForm_ImportarUsuarioFicha(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_ImportarUsuarioFicha"));
    setWindowTitle(QStringLiteral("Cadastro de Usuário e fichas automático"));
    auto *layout = new QVBoxLayout(this);
    const auto somenteLeitura = [this](const char *nome) { return ui::campoDeTexto(this, nome, true); };

    auto *acesso = new QGridLayout;
    // The caption changes only: the company is always looked up by Fantasia.
    selecao_ = new SelecaoDaEmpresaDaFicha(sessao_, this, saidaDeCampo_, acesso, QStringLiteral("Fantasia Emp."), false);

    Edit_Origem = ui::campoDeTexto(this, "Edit_Origem");
    SpeedButton_Origem = new QToolButton(this);
    SpeedButton_Origem->setObjectName(QStringLiteral("SpeedButton_Origem"));
    SpeedButton_Origem->setText(QStringLiteral("..."));
    SpeedButton_Origem->setToolTip(QStringLiteral("Informe a Origem do Arquivo"));
    BitBtn_Confirmar = new QPushButton(QStringLiteral("&Importar Usuário"), this);
    BitBtn_Confirmar->setObjectName(QStringLiteral("BitBtn_Confirmar"));
    BitBtn_Confirmar->setToolTip(QStringLiteral("Confirma recebimento de movimento"));
    acesso->addWidget(new QLabel(QStringLiteral("Origem"), this), 4, 0);
    acesso->addWidget(Edit_Origem, 4, 1, 1, 2);
    acesso->addWidget(SpeedButton_Origem, 4, 3);
    acesso->addWidget(BitBtn_Confirmar, 4, 4);
    layout->addLayout(acesso);

    auto *contagem = new QHBoxLayout;
    RxCalcEdit_Total = somenteLeitura("RxCalcEdit_Total");
    RxCalcEdit_Atualizado = somenteLeitura("RxCalcEdit_Atualizado");
    RxCalcEdit_Recusado = somenteLeitura("RxCalcEdit_Recusado");
    for (const auto &[rotulo, campo] : {std::pair{"Total", RxCalcEdit_Total}, std::pair{"Lançados", RxCalcEdit_Atualizado},
                                        std::pair{"Recusado", RxCalcEdit_Recusado}}) {
        contagem->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        contagem->addWidget(campo);
    }
    layout->addLayout(contagem);
    ProgressBar_Emissao = new QProgressBar(this);
    ProgressBar_Emissao->setObjectName(QStringLiteral("ProgressBar_Emissao"));
    layout->addWidget(ProgressBar_Emissao);

    grade_ = GradeDeUsuariosAtivos(this, usuarios_);
    layout->addWidget(grade_, 1);

    const PainelDaGeracao painel = MontarPainelDaGeracao(this, layout, "ProgressBar_Fichas");
    Label_Usuarios = painel.Label_Usuarios;
    RxCalcEdit_Usuarios = painel.RxCalcEdit_Usuarios;
    RxCalcEdit_FichasLancadas = painel.RxCalcEdit_FichasLancadas;
    RxCalcEdit_FichasRecusadas = painel.RxCalcEdit_FichasRecusadas;
    BitBtn_Ok = painel.BitBtn_Ok;
    BitBtn1 = painel.BitBtn1;
    ProgressBar_Fichas = painel.barra;
    Panel_Resumo = painel.Panel_Resumo;

    connect(selecao_, &SelecaoDaEmpresaDaFicha::empresaMudou, this, &TForm_ImportarUsuarioFicha::empresaMudou);
    connect(SpeedButton_Origem, &QToolButton::clicked, this, &TForm_ImportarUsuarioFicha::SpeedButton_OrigemClick);
    connect(Edit_Origem, &QLineEdit::textChanged, this, &TForm_ImportarUsuarioFicha::habilitarImportacao);
    connect(BitBtn_Confirmar, &QPushButton::clicked, this, &TForm_ImportarUsuarioFicha::BitBtn_ConfirmarClick);
    connect(BitBtn_Ok, &QPushButton::clicked, this, &TForm_ImportarUsuarioFicha::BitBtn_OkClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    empresaMudou();
}

void TForm_ImportarUsuarioFicha::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(45, 13);
    saidaDeCampo_.focar(selecao_->campo());
}

void TForm_ImportarUsuarioFicha::closeEvent(QCloseEvent *evento)
{
    if (ocupado_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

void TForm_ImportarUsuarioFicha::habilitarImportacao()
{
    BitBtn_Confirmar->setEnabled(!ocupado_ && !selecao_->empresa().isEmpty() && !Edit_Origem->text().trimmed().isEmpty());
}

void TForm_ImportarUsuarioFicha::empresaMudou()
{
    if (selecao_->empresa().isEmpty()) {
        usuarios_->definirLinhas({});
    } else {
        CarregarUsuariosAtivos(sessao_.banco(), selecao_->empresa(), *usuarios_);
        grade_->resizeColumnsToContents();
    }
    usuariosMudaram();
    habilitarImportacao();
}

void TForm_ImportarUsuarioFicha::usuariosMudaram()
{
    const bool vazia = usuarios_->rowCount() == 0;
    Label_Usuarios->setVisible(!vazia);
    RxCalcEdit_Usuarios->setVisible(!vazia);
    BitBtn_Ok->setEnabled(!vazia && !ocupado_);
    RxCalcEdit_Usuarios->setText(QString::number(usuarios_->rowCount()));
}

void TForm_ImportarUsuarioFicha::SpeedButton_OrigemClick()
{
    if (const auto arquivo = sessao_.dialogos().abrirArquivo(QStringLiteral("Origem"), QStringLiteral("Arquivo Texto (*.TXT *.txt)")))
        Edit_Origem->setText(*arquivo);
}

void TForm_ImportarUsuarioFicha::BitBtn_ConfirmarClick()
{
    const QString empresa = selecao_->empresa();
    if (ocupado_ || empresa.isEmpty())
        return;
    if (Edit_Origem->text().trimmed().isEmpty()) {
        sessao_.dialogos().mensagem(MensagemArquivoOrigemNaoInformado);
        Edit_Origem->setFocus();
        return;
    }
    ocupado_ = true;
    habilitarImportacao();
    QString mensagem;
    {
        ProgressoDaTroca progresso(this, ProgressBar_Emissao);
        try {
            const ResultadoDoTicket r =
                IncluirUsuarioTicket(sessao_.banco(), empresa, Edit_Origem->text(), sessao_.relogio().hoje(),
                                     progresso.callback());
            RxCalcEdit_Total->setText(QString::number(r.total));
            RxCalcEdit_Atualizado->setText(QString::number(r.lancados));
            RxCalcEdit_Recusado->setText(QString::number(r.recusados));
            mensagem = r.linhasRecusadas;
        } catch (const Recusa &r) {
            mensagem = r.mensagem();
        } catch (const db::ErroBanco &e) {
            mensagem = MensagemImportacaoNaoEfetuada + QLatin1Char('\n') + e.textoDoServidor();
        }
    }
    ocupado_ = false;
    empresaMudou();
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
}

void TForm_ImportarUsuarioFicha::BitBtn_OkClick()
{
    const QString empresa = selecao_->empresa();
    if (empresa.isEmpty() || ocupado_)
        return;
    if (!selecao_->periodo()) {
        sessao_.dialogos().mensagem(MensagemEmpresaSemPeriodoAtivo);
        return;
    }
    ocupado_ = true;
    BitBtn_Ok->setEnabled(false);
    habilitarImportacao();
    Panel_Resumo->show();
    RxCalcEdit_FichasLancadas->setText(QStringLiteral("0"));
    RxCalcEdit_FichasRecusadas->setText(QStringLiteral("0"));
    QString mensagem;
    ResultadoDasFichasTicket r;
    {
        ProgressoDaTroca progresso(this, ProgressBar_Fichas);
        try {
            r = GerarFichasTicket(sessao_.banco(), empresa, selecao_->periodo()->codigo, sessao_.usuario().login,
                                  sessao_.relogio().hoje(), progresso.callback());
            mensagem = r.interrupcao;
        } catch (const Recusa &recusa) {
            mensagem = recusa.mensagem();
        } catch (const db::ErroBanco &e) {
            mensagem = e.textoDoServidor();
        }
    }
    RxCalcEdit_FichasLancadas->setText(QString::number(r.lancadas));
    RxCalcEdit_FichasRecusadas->setText(QString::number(r.recusadas));
    ocupado_ = false;
    usuariosMudaram();
    habilitarImportacao();
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
}

}  // namespace ktrm
