#include "ficha_cadastro_automatico.h"

#include "emissao_de_fichas.h"
#include "gerar_fichas_automaticas.h"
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
    if (!comecarGeracao())
        return;
    selecao_->campo()->setEnabled(false);
    QProgressBar *barra = painel_.barra;
    barra->show();
    barra->setRange(0, usuarios_->rowCount());
    barra->setValue(0);
    const QString mensagem = gerarFichas([&] {
        return GerarFichasAutomaticas(sessao_.banco(), empresa, selecao_->periodo()->codigo, sessao_.usuario().login,
                                      sessao_.relogio().hoje(), [barra](int feitos, int total) {
                                          barra->setMaximum(total);
                                          barra->setValue(feitos);
                                          // Painted, but no click or key gets through meanwhile.
                                          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                      });
    });
    ocupado_ = false;
    selecao_->campo()->setEnabled(true);
    // The employees' counts went back to zero.
    CarregarUsuariosAtivos(sessao_.banco(), empresa, *usuarios_);
    usuariosMudaram();
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
}

}  // namespace ktrm
