/*
 * Records one stock adjustment at a time: the operator picks a basket, a type and a quantity, and
 * saving hands them to LancarAcertoDeEstoque through the base window's lancar. The type steers the
 * form: tipoMudou swaps the entry and exit quantity fields as the text changes, tipoDeixado moves
 * the focus, and gravar reads the field that matches the type. A save that goes through, like a
 * cancel, ends in novoAcerto and a hidden, empty reason, ready for the next adjustment.
 */
#include "acerto_estoque.h"

#include "estoque.h"
#include "lancamento_acerto.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_AcertoEstoque::TForm_AcertoEstoque(Sessao &sessao, QWidget *parent)
    : JanelaDeLancamentoDeCesta(sessao, parent)
{
    setObjectName(QStringLiteral("Form_AcertoEstoque"));
    setWindowTitle(QStringLiteral("Acerto de Estoque"));

    const auto campo = [this](const char *nome, bool somenteLeitura = false) {
        return ui::campoDeTexto(this, nome, somenteLeitura);
    };
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(QStringLiteral("DBComboBox_Tipo"));
    tipo_->setEditable(true);
    tipo_->setInsertPolicy(QComboBox::NoInsert);
    tipo_->addItems(TiposDeAcerto);
    corpo_->addRow(QStringLiteral("Tipo de Movimento"), tipo_);
    entrada_ = campo("DBEdit_Entrada");
    saida_ = campo("DBEdit_Saida");
    aceitarQuantidade(*entrada_);
    aceitarQuantidade(*saida_);
    saida_->hide();
    auto *quantidade = new QHBoxLayout;
    quantidade->addWidget(entrada_);
    quantidade->addWidget(saida_);
    corpo_->addRow(QStringLiteral("Quantidade"), quantidade);
    saldo_ = campo("Edit_Saldo", true);
    corpo_->addRow(QStringLiteral("Saldo Atual"), saldo_);
    historico_ = campo("Edit_Historico");
    historico_->setMaxLength(68);
    ui::emMaiusculas(historico_);
    rotuloHistorico_ = new QLabel(QStringLiteral("Histórico"), this);
    rotuloHistorico_->setObjectName(QStringLiteral("Label_Historico"));
    rotuloHistorico_->setBuddy(historico_);
    // The reason's row keeps its place while hidden, so the other fields
    // keep their size when it appears.
    for (QWidget *w : {static_cast<QWidget *>(rotuloHistorico_), static_cast<QWidget *>(historico_)}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }
    corpo_->addRow(rotuloHistorico_, historico_);
    montarBusca();

    saidaDeCampo_.aoSairAlterado(produto_, [this] { buscarCesta(); });
    // The list completes the type as it is typed ("ACERTO DE S" already
    // reads "ACERTO DE SAIDA"): the fields follow each change, the focus
    // moves only when the operator leaves the type.
    connect(tipo_, &QComboBox::currentTextChanged, this, &TForm_AcertoEstoque::tipoMudou);
    saidaDeCampo_.aoSair(tipo_, [this] { tipoDeixado(); });
    connect(novo_, &QPushButton::clicked, this, &TForm_AcertoEstoque::novoAcerto);
    connect(gravar_, &QPushButton::clicked, this, &TForm_AcertoEstoque::gravar);
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        novoAcerto();
        historico_->clear();
        mostrarHistorico(false);
    });
    // Filling the combo selects its first type, so the window starts from the same reset as after
    // a save. The emptied text makes tipoMudou return early, so the reason has to be hidden here.
    novoAcerto();
    mostrarHistorico(false);
}

void TForm_AcertoEstoque::buscarCesta()
{
    if (escolherCesta())
        saidaDeCampo_.focar(tipo_);
}

void TForm_AcertoEstoque::mostrarHistorico(bool visivel)
{
    rotuloHistorico_->setVisible(visivel);
    historico_->setVisible(visivel);
}

// A cleared type changes nothing, so after an exit is saved the exit field stays in view until
// another type is chosen. A half-typed text shows the reason but leaves the quantity fields alone
// until it equals a known type.
void TForm_AcertoEstoque::tipoMudou()
{
    const QString tipo = tipo_->currentText();
    if (tipo.isEmpty())
        return;   // the entry being cleared
    mostrarHistorico(true);
    if (tipo == tipo_estoque::AcertoDeEntrada || tipo == tipo_estoque::BoletimDeOcorrencia) {
        entrada_->show();
        saida_->hide();
        // The field going out of sight is zeroed so an amount typed there before the type changed
        // does not linger.
        saida_->setText(QStringLiteral("0"));
    } else if (tipo == tipo_estoque::AcertoDeSaida) {
        saida_->show();
        entrada_->hide();
        entrada_->setText(QStringLiteral("0"));
    }
}

void TForm_AcertoEstoque::tipoDeixado()
{
    if (tipo_->currentText() == tipo_estoque::AcertoDeSaida)
        saidaDeCampo_.focar(saida_);
}

void TForm_AcertoEstoque::gravar()
{
    const QString tipo = tipo_->currentText();
    const QString codigo = codigoDaCesta_->text();
    if (!TiposDeAcerto.contains(tipo)) {
        sessao_.dialogos().recusar(tipo_, MensagemTipoInvalido);
        return;
    }
    const bool saida = tipo == tipo_estoque::AcertoDeSaida;
    // An exit rereads the balance for display; the value takes no part in this method's decisions.
    if (saida && !codigo.isEmpty()) {
        try {
            saldo_->setText(textoDaQuantidade(SaldoDaCesta(sessao_.banco(), codigo)));
        } catch (const db::ErroBanco &) {
            // The save below reports it.
        }
    }
    // An exit is read from saida_, other types from entrada_. Text that gives no quantity stops
    // the save, which makes the dereference in the lambda below valid.
    QLineEdit *campo = saida ? saida_ : entrada_;
    const std::optional<double> quantidade = lerQuantidade(campo->text());
    if (!quantidade) {
        sessao_.dialogos().recusar(campo, MensagemDeConversao(campo->text()), ui::TipoDeCaixa::Erro);
        return;
    }
    // When lancar returns false the method leaves before the reset, and the typed adjustment stays
    // for correction.
    if (!lancar([&] { LancarAcertoDeEstoque(sessao_.banco(), sessao_.usuario().login, codigo, tipo, *quantidade, historico_->text()); },
                MensagemAcertoNaoIncluido))
        return;
    novoAcerto();
    historico_->clear();
    mostrarHistorico(false);
}

void TForm_AcertoEstoque::novoAcerto()
{
    for (QLineEdit *e : {entrada_, saida_})
        e->clear();
    // The index and the text are both cleared, since an editable combo can hold text that matches
    // no item.
    tipo_->setCurrentIndex(-1);
    tipo_->setEditText({});
    recomecar();
}

}  // namespace ktrm
