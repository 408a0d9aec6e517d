/*
 * Ties the typed trade name to one row of a lookup. Leaving the changed edit, or asking for
 * codigo() after a change, runs pesquisar(), which fills `consulta_`, lets the pick list choose
 * and keeps the row's index in `linha_`. The code and RazaoSocial are then read from that row, so
 * rows and index must change together. `textoPesquisado_` tells whether the choice still belongs
 * to the text in the edit.
 */
#include "empresa_do_relatorio.h"

#include "movimento_relatorio_selecao01_empresa.h"
#include "platform/ui/campos.h"
#include "platform/ui/saida_de_campo.h"
#include "registers/empresas.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QLabel>
#include <QLineEdit>

namespace ktrm {

EmpresaDoRelatorio::EmpresaDoRelatorio(Sessao &sessao, QWidget &janela, ui::SaidaDeCampo &saida,
                                       TForm_MovimentoRelatorioSelecao01Empresa *lista, Variante variante)
    : QObject(&janela)
    , sessao_(sessao)
    , saida_(saida)
    , lista_(lista)
    , variante_(std::move(variante))
    , consulta_({QStringLiteral("Empresa"), QStringLiteral("Fantasia"), QStringLiteral("RazaoSocial")})
{
    rotulo_ = new QLabel(QStringLiteral("Empresa"), &janela);
    rotulo_->setObjectName(QStringLiteral("Label_Empresa"));
    edit_ = new QLineEdit(&janela);
    edit_->setObjectName(QStringLiteral("Edit_Empresa"));
    edit_->setMaxLength(60);
    ui::emMaiusculas(edit_);
    rotulo_->setBuddy(edit_);
    lista_->definirFonte(&consulta_);
    saida_.aoSairAlterado(edit_, [this] { pesquisar(); });
}

bool EmpresaDoRelatorio::pesquisar()
{
    const QString texto = edit_->text().trimmed();
    if (texto.isEmpty())
        return false;
    // Text, index and rows are saved together before being overwritten, since a cancelled pick may
    // have to restore all three.
    const std::optional<QString> textoAnterior = textoPesquisado_;
    const std::optional<int> linhaAnterior = linha_;
    const QList<QVariantList> anteriores = consulta_.linhas();
    textoPesquisado_ = edit_->text();
    linha_.reset();
    consulta_.definirLinhas(EmpresasPelaFantasia(sessao_.banco(), texto));
    if (consulta_.rowCount() == 0) {
        sessao_.dialogos().mensagem(variante_.naoEncontrada);
        if (!variante_.mantemTextoNaoEncontrado) {
            edit_->clear();
            // Set to match the emptied edit, not left at the text that failed.
            textoPesquisado_ = QString();
        }
        // Each path that ran a lookup reports it only once the edit's text is final.
        saida_.pesquisado(edit_);
        saida_.focar(edit_);
        return false;
    }
    linha_ = lista_->escolherEmpresa();
    if (!linha_) {
        if (variante_.cancelarMantemAEscolhida && linhaAnterior) {
            consulta_.definirLinhas(anteriores);
            linha_ = linhaAnterior;
            edit_->setText(textoAnterior.value_or(QString()));
            textoPesquisado_ = textoAnterior;
        } else {
            consulta_.definirLinhas({});
        }
        saida_.pesquisado(edit_);
        return false;
    }
    // Typing "PAD" and picking "PADARIA" leaves "PADARIA" in the edit. The remembered text must
    // follow, or codigo() would take it for a change and search again.
    edit_->setText(consulta_.valor(*linha_, QStringLiteral("Fantasia")).toString());
    textoPesquisado_ = edit_->text();
    saida_.pesquisado(edit_);
    Q_EMIT escolhida();
    return true;
}

QString EmpresaDoRelatorio::codigo()
{
    // Tested here because pesquisar() returns on an empty text without dropping the earlier row.
    if (edit_->text().trimmed().isEmpty())
        return {};
    // Before the first lookup the remembered text is unset and differs from anything typed. After
    // a failed one that kept the text they are equal, so the message is not repeated.
    if (edit_->text() != textoPesquisado_)
        pesquisar();
    return linha_ ? consulta_.valor(*linha_, QStringLiteral("Empresa")).toString() : QString();
}

QString EmpresaDoRelatorio::razaoSocial() const
{
    return linha_ ? consulta_.valor(*linha_, QStringLiteral("RazaoSocial")).toString() : QString();
}

}  // namespace ktrm
