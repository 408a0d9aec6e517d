/*
 * Lays a record out as a grid of labelled fields with a free-text memo under it, and builds the
 * top bar of a record window. One table pairs a field's label and object name with a function that
 * reads its text from the record. The constructor walks that table to create the widgets and
 * mostrar walks it again to fill them, so widgets and table entries must stay in the same order.
 * The memo stands apart: showing another record leaves its text alone, and historico reads it back
 * line by line.
 */
#include "painel_da_ficha.h"

#include "platform/ui/campos.h"
#include "platform/ui/mascara.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ktrm {

namespace {

QString emData(const QDateTime &d, bool comHora)
{
    if (d.isNull())
        return {};
    return d.toString(comHora ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

// The reader is a plain function pointer, so the lambdas in the table can capture nothing and take
// what they show from the Ficha passed in.
struct Campo {
    const char *rotulo;
    const char *nome;
    QString (*valor)(const Ficha &);
};

// Three columns of label and field; delivery and issue keep their time, which
// the write-off's date is compared with.
const Campo Campos[] = {
    {"Controle", "DBEdit_Controle", [](const Ficha &f) { return f.controle; }},
    {"Cadastro", "DBEdit_Cadastro", [](const Ficha &f) { return emData(f.cadastro, true); }},
    {"Empresa", "DBEdit_Empresa", [](const Ficha &f) { return f.empresa; }},
    {"Razão Social", "DBEdit_RazaoSocial", [](const Ficha &f) { return f.razaoSocial; }},
    {"Usuário", "DBEdit_Usuario", [](const Ficha &f) { return f.usuario; }},
    {"Nome", "DBEdit_Nome", [](const Ficha &f) { return f.nome; }},
    {"Referência", "DBEdit_MesReferencia", [](const Ficha &f) { return f.mesReferencia; }},
    {"Ordem", "DBEdit_Ordem", [](const Ficha &f) { return f.ordem; }},
    {"Período", "DBEdit_CodigoDoPeriodo", [](const Ficha &f) { return f.codigoDoPeriodo; }},
    {"Cesta", "DBEdit_NomeDaCesta", [](const Ficha &f) { return f.nomeDaCesta; }},
    {"Entrega de", "DBEdit_DataEntregaInicial", [](const Ficha &f) { return emData(f.entregaInicial, false); }},
    {"até", "DBEdit_DataEntregaFinal", [](const Ficha &f) { return emData(f.entregaFinal, false); }},
    {"Série Rot.", "DBEdit_SerieRomaneio", [](const Ficha &f) { return f.serieRomaneio; }},
    {"Roteiro", "DBEdit_Romaneio", [](const Ficha &f) { return f.romaneio; }},
    {"Série R.E", "DBEdit_SerieRelacaoEntrega", [](const Ficha &f) { return f.serieRelacaoEntrega; }},
    {"R.E", "DBEdit_RelacaoEntrega", [](const Ficha &f) { return f.relacaoEntrega; }},
    {"Entregue em", "DBEdit_Entrega", [](const Ficha &f) { return emData(f.entrega, true); }},
    {"Ocorrência", "DBEdit_OcorrenciaPendente", [](const Ficha &f) { return f.ocorrenciaPendente; }},
    {"Impresso", "DBEdit_Impresso", [](const Ficha &f) { return f.impresso; }},
    {"Impressões", "DBEdit_QuantidadeDeImpressao",
     [](const Ficha &f) { return f.controle.isEmpty() ? QString() : QString::number(f.quantidadeDeImpressao); }},
    {"Login", "DBEdit_Login", [](const Ficha &f) { return f.login; }},
};

}  // namespace

PainelDaFicha::PainelDaFicha(QWidget *parent)
    : QWidget(parent)
{
    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const Campo &c : Campos) {
        // An entry takes two grid columns, three entries to a row: entry 7 (Ordem) goes to row 7 /
        // 3 = 2, its label in column (7 % 3) * 2 = 2 and its field in column 3.
        const int linha = i / 3;
        const int coluna = (i % 3) * 2;
        QLineEdit *campo = ui::campoDeTexto(this, c.nome, true);
        // A date with its time and the record number show whole; names scroll.
        campo->setMinimumWidth(ui::larguraParaCaracteres(campo, 0)
                               + campo->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")));
        auto *rotulo = new QLabel(QString::fromUtf8(c.rotulo), this);
        rotulo->setBuddy(campo);
        grade->addWidget(rotulo, linha, coluna);
        grade->addWidget(campo, linha, coluna + 1);
        campos_ << campo;
        ++i;
    }
    // Rounds up to the first row below the fields: 21 entries give (21 + 2) / 3 = 7, right after
    // rows 0 to 6, and a 22nd would move the memo to row 8.
    const int depois = (i + 2) / 3;
    grade->addWidget(new QLabel(QStringLiteral("Histórico"), this), depois, 0, Qt::AlignTop);
    Memo_Historico = new QPlainTextEdit(this);
    Memo_Historico->setObjectName(QStringLiteral("Memo_Historico"));
    // Without this, Tab would type into the history text instead of moving to the next widget.
    Memo_Historico->setTabChangesFocus(true);
    Memo_Historico->setMaximumHeight(Memo_Historico->fontMetrics().lineSpacing() * 4);
    grade->addWidget(Memo_Historico, depois, 1, 1, 5);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);
    // Has to come after the loop, since it fills the widgets in campos_.
    mostrar(std::nullopt);
}

void PainelDaFicha::mostrar(const std::optional<Ficha> &ficha)
{
    ficha_ = ficha;
    // With no record a default Ficha goes through the same readers, which blanks the fields; the
    // print count tests controle for this case, or it would show a number. ficha_ keeps the
    // optional itself, so callers can still tell that there is no record.
    const Ficha f = ficha.value_or(Ficha{});
    for (int i = 0; i < campos_.size(); ++i) {
        campos_[i]->setText(Campos[i].valor(f));
        // The beginning of a long text shows, not its end.
        campos_[i]->setCursorPosition(0);
    }
}

QStringList PainelDaFicha::historico() const
{
    // The split keeps empty parts, so "a" followed by a line break gives two lines, "a" and an
    // empty one.
    return Memo_Historico->toPlainText().split(QLatin1Char('\n'));
}

// Connects no signal: that is left to the caller, through the returned pointers. The widgets are
// children of janela, so the caller must not delete them or use them after the window is gone.
BarraDaFicha criarBarraDaFicha(QWidget *janela, QBoxLayout *layout, const char *nomeDaAcao, const QString &textoDaAcao)
{
    auto *topo = new QHBoxLayout;
    QLineEdit *controle = ui::campoDeTexto(janela, "MaskEdit_Controle");
    ui::aplicarMascara(*controle, QStringLiteral("999999999999"));
    auto *rotulo = new QLabel(QStringLiteral("Controle"), janela);
    rotulo->setBuddy(controle);
    topo->addWidget(rotulo);
    topo->addWidget(controle);
    auto *acao = new QPushButton(textoDaAcao, janela);
    acao->setObjectName(QString::fromLatin1(nomeDaAcao));
    topo->addWidget(acao);
    topo->addStretch(1);
    QPushButton *sair = ui::botaoDaBarra(janela, topo, "SpeedButton_Sair", QStringLiteral("&Sair"));
    layout->addLayout(topo);
    return {controle, acao, sair};
}

}  // namespace ktrm
