/*
 * Records one pickup at a time: choosing a basket loads its companies, leaving the month shows the
 * delivery period, and gravar packs the fields into a Coleta for LancarColeta, run through the
 * base window's lancar. The company's code travels as the combo item's data, read both by the
 * period lookup and by the save. The basket must come first, because the company list is filled
 * from it, and the company before the month, because the period is looked up by both. After a save
 * or a cancel the fields are cleared for the next pickup.
 */
#include "coletas.h"

#include "platform/ui/navegador_de_teclas.h"
#include "lancamento_coleta.h"
#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace ktrm {

namespace {

// A company item is its registered name (up to 60 characters of upper-case
// text), two blanks and its 5-digit code.
int larguraDaEmpresa(const QComboBox &combo)
{
    // The room for a name is 60 average capitals, rounded up so the division loses no pixel: an
    // alphabet 200 pixels wide gives (12000 + 25) / 26 = 462, where 12000 / 26 is about 461.5. The
    // two blanks and five digits are measured as they are.
    static const QString maiusculas = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QFontMetrics medidas = combo.fontMetrics();
    const int texto = (medidas.horizontalAdvance(maiusculas) * 60 + maiusculas.size() - 1) / maiusculas.size()
                      + medidas.horizontalAdvance(QStringLiteral("  00000"));
    // The style adds the frame and arrow around the text, which differ between themes.
    QStyleOptionComboBox opcao;
    opcao.initFrom(&combo);
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &opcao, QSize(texto, medidas.height()), &combo).width();
}

}  // namespace

TForm_Coletas::TForm_Coletas(Sessao &sessao, QWidget *parent)
    : JanelaDeLancamentoDeCesta(sessao, parent)
{
    setObjectName(QStringLiteral("Form_Coletas"));
    setWindowTitle(QStringLiteral("Entrada de Coletas"));

    auto campo = [&](const char *nome, const QString &rotulo, bool somenteLeitura = false) {
        QLineEdit *e = ui::campoDeTexto(this, nome, somenteLeitura);
        corpo_->addRow(rotulo, e);
        return e;
    };
    entrada_ = campo("DBEdit_Entrada", QStringLiteral("Qtde.Entrada"));
    aceitarQuantidade(*entrada_);
    saldo_ = campo("Edit_Saldo", QStringLiteral("Saldo Atual"), true);
    documento_ = campo("DBEdit_Documento", QStringLiteral("Nº Coleta"));
    documento_->setMaxLength(6);
    empresa_ = new QComboBox(this);
    empresa_->setObjectName(QStringLiteral("DBLookupComboBox_Empresa"));
    empresa_->setToolTip(QStringLiteral("Escolha a Empresa"));
    // Wide enough for a whole registered name and its code, whatever
    // basket's companies it lists later.
    empresa_->setMinimumWidth(larguraDaEmpresa(*empresa_));
    corpo_->addRow(QStringLiteral("Empresa"), empresa_);
    mesReferencia_ = new QLineEdit(this);
    mesReferencia_->setObjectName(QStringLiteral("DBEdit_MesReferencia"));
    ui::aplicarMascara(*mesReferencia_, QStringLiteral("99/9999"));
    // The period's dates show to the right of the month, which keeps its
    // width whether they show or not.
    mesReferencia_->setMinimumWidth(mesReferencia_->fontMetrics().horizontalAdvance(QStringLiteral("00/00000")) + 16);
    mesReferencia_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(mesReferencia_);
    // The order is fixed: mostrarPeriodo writes the dates into positions 1 and 3 of
    // datasDoPeriodo_, which is filled in this order.
    const char *nomes[] = {"Label_De", "Label_DataEntregaInicial", "Label_A", "Label_DataEntregaFinal"};
    for (const char *nome : nomes) {
        auto *rotulo = new QLabel(this);
        rotulo->setObjectName(QString::fromLatin1(nome));
        // The dates keep their room while hidden: the window opens wide
        // enough to show them whole when a period is found.
        if (QByteArray(nome).startsWith("Label_Data"))
            rotulo->setMinimumWidth(rotulo->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 2);
        QSizePolicy politica = rotulo->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        rotulo->setSizePolicy(politica);
        rotulo->hide();
        periodo->addWidget(rotulo);
        datasDoPeriodo_ << rotulo;
    }
    periodo->addStretch();
    corpo_->addRow(QStringLiteral("Período"), periodo);
    montarBusca();

    // Leaving the search unchanged keeps the basket and company chosen.
    saidaDeCampo_.aoSairAlterado(produto_, [this] { buscarCesta(); });
    saidaDeCampo_.aoSair(entrada_, [this] { conferirEntrada(); });
    saidaDeCampo_.aoSair(mesReferencia_, [this] { mostrarPeriodo(); });
    connect(novo_, &QPushButton::clicked, this, &TForm_Coletas::novaColeta);
    connect(gravar_, &QPushButton::clicked, this, &TForm_Coletas::gravar);
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        mostrarDatasDoPeriodo(false);
        novaColeta();
    });
    novaColeta();
}

void TForm_Coletas::buscarCesta()
{
    // A search that picks no basket leaves the company list and the choice in it as they were.
    const std::optional<CestaEscolhida> cesta = escolherCesta();
    if (!cesta)
        return;

    empresa_->clear();
    db::Comando c(sessao_.banco(), QStringLiteral("SELECT Empresa, RazaoSocial FROM Empresa "
                                                  "WHERE CodigoDaCesta = :CodigoDaCesta ORDER BY RazaoSocial"));
    c.bind(QStringLiteral("CodigoDaCesta"), cesta->codigo);
    c.executar();
    // The operator sees name and code, while the item's data holds the code alone, so the text
    // need not be parsed back.
    while (c.proxima())
        empresa_->addItem(c.texto(1) + QStringLiteral("  ") + c.texto(0), c.texto(0));
    // Adding to an empty combo selects the first item; undoing that makes the operator choose, so
    // the first company by name is not taken by accident.
    empresa_->setCurrentIndex(-1);
    saidaDeCampo_.focar(empresa_);
}

void TForm_Coletas::conferirEntrada()
{
    // Empty and unreadable text fall to 0 and are refused together with zero and negatives;
    // anything above 0 passes.
    if (lerQuantidade(entrada_->text()).value_or(0) <= 0) {
        sessao_.dialogos().recusar(entrada_, QStringLiteral("Entrada na permitida - Saldo menor ou igual a zero"));
    }
}

QString TForm_Coletas::mesReferencia() const
{
    // The mask keeps its slash in an empty field, so blanks around a lone slash mean no month and
    // give an empty string; 03/2024 comes back whole.
    const QString mes = ui::textoComMascara(*mesReferencia_);
    return mes.trimmed() == QLatin1String("/") ? QString() : mes;
}

void TForm_Coletas::mostrarDatasDoPeriodo(bool visiveis)
{
    for (QLabel *rotulo : datasDoPeriodo_)
        rotulo->setVisible(visiveis);
}

void TForm_Coletas::mostrarPeriodo()
{
    db::Comando c(sessao_.banco(), QStringLiteral("SELECT DataEntregaInicial, DataEntregaFinal FROM EmpresaPeriodo "
                                                  "WHERE Empresa = :Empresa AND MesDeReferencia = :MesDeReferencia"),
                  QStringLiteral("EmpresaPeriodo"));
    c.bind(QStringLiteral("Empresa"), empresa_->currentData().toString())
        .bind(QStringLiteral("MesDeReferencia"), mesReferencia());
    if (!c.primeira()) {
        // The dates of an earlier lookup must not stay beside a month that has no period.
        mostrarDatasDoPeriodo(false);
        sessao_.dialogos().recusar(mesReferencia_, QStringLiteral("Período não Cadastrado!"));
        return;
    }
    datasDoPeriodo_[0]->setText(QStringLiteral("de"));
    datasDoPeriodo_[1]->setText(db::comoData(c.valor(0)).toString(QStringLiteral("dd/MM/yyyy")));
    datasDoPeriodo_[2]->setText(QStringLiteral("a"));
    datasDoPeriodo_[3]->setText(db::comoData(c.valor(1)).toString(QStringLiteral("dd/MM/yyyy")));
    mostrarDatasDoPeriodo(true);
}

void TForm_Coletas::gravar()
{
    // Blank is let through as 0, while text that is not a number stops here; this method does not
    // judge the 0 itself.
    const std::optional<double> entrada = lerQuantidade(entrada_->text());
    if (!entrada && !entrada_->text().trimmed().isEmpty()) {
        sessao_.dialogos().recusar(entrada_, MensagemDeConversao(entrada_->text()), ui::TipoDeCaixa::Erro);
        return;
    }
    Coleta coleta;
    coleta.codigoDaCesta = codigoDaCesta_->text();
    coleta.entrada = entrada.value_or(0);
    coleta.numero = documento_->text();
    coleta.empresa = empresa_->currentIndex() < 0 ? QString() : empresa_->currentData().toString();
    coleta.mesReferencia = mesReferencia();
    // When lancar returns false, the typed pickup and the period's dates stay on screen.
    if (!lancar([&] { LancarColeta(sessao_.banco(), sessao_.usuario().login, coleta); }, MensagemColetaNaoIncluida))
        return;
    mostrarDatasDoPeriodo(false);
    novaColeta();
}

// Leaves the period's dates alone: gravar and the cancel button hide them before calling here, and
// the constructor creates them hidden.
void TForm_Coletas::novaColeta()
{
    // The companies stay those of the last basket until the next search.
    for (QLineEdit *e : {entrada_, documento_, mesReferencia_})
        e->clear();
    empresa_->setCurrentIndex(-1);
    recomecar();
}

}  // namespace ktrm
