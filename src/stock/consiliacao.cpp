/*
 * Prints the pickup reconciliation of a month: the window takes the month, loads its blocks with
 * CarregarConciliacao and lays them out on 80-column pages. Leaving the month field and pressing
 * the button run the same slot. The layout walks the blocks in the order loaded, printing a basket
 * heading when the basket changes, then each company with its pickups and totals. The line counter
 * and the page frame have to move together, so forced page changes go through one lambda.
 */
#include "consiliacao.h"

#include "platform/print/dot_matrix.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/mascara.h"
#include "shell/sessao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktrm {

TForm_Consiliacao::TForm_Consiliacao(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(QStringLiteral("Form_Consiliacao"));
    setWindowTitle(QStringLiteral("Consiliação de Coletas"));
    // Closing destroys the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    // Top-bar buttons take no focus: leaving the month prints once.
    auto *barra = new QHBoxLayout;
    QPushButton *imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("&Imprimir"));
    QPushButton *sair = ui::botaoDaBarra(this, barra, "SpeedButton_Sair", QStringLiteral("&Sair"));
    barra->addStretch(1);
    layout->addLayout(barra);
    auto *linha = new QHBoxLayout;
    periodo_ = ui::campoDeTexto(this, "MaskEdit_Periodo");
    ui::aplicarMascara(*periodo_, QStringLiteral("99/9999"));
    ui::emMaiusculas(periodo_);
    auto *rotulo = new QLabel(QStringLiteral("Período"), this);
    rotulo->setBuddy(periodo_);
    linha->addWidget(rotulo);
    linha->addWidget(periodo_);
    linha->addStretch(1);
    layout->addLayout(linha);
    layout->addStretch(1);
    connect(imprimir, &QPushButton::clicked, this, &TForm_Consiliacao::SpeedButton_ImprimirClick);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    saida_.aoSair(periodo_, [imprimir] { imprimir->click(); });
}

void TForm_Consiliacao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    saida_.focar(periodo_);
}

print::ReportSettings TForm_Consiliacao::configuracao()
{
    return print::dotMatrixSettings(QStringLiteral("Consiliação de Coletas"), 80, 10);
}

void TForm_Consiliacao::SpeedButton_ImprimirClick()
{
    // Loaded before the print starts, so an empty month is refused without a report being opened.
    const QList<BlocoDaConciliacao> blocos = CarregarConciliacao(sessao_.banco(), periodo_->text());
    if (blocos.isEmpty()) {
        sessao_.dialogos().recusar(periodo_, QStringLiteral("Não Consta dados para este período !"));
        return;
    }
    // Read once, so the page heads carry one date even if printing runs past midnight.
    const QDate hoje = sessao_.relogio().hoje();
    print::printReport(sessao_.impressao(), configuracao(), [&](print::TextReport &r) { compor(r, blocos, hoje); });
}

void TForm_Consiliacao::compor(print::TextReport &r, const QList<BlocoDaConciliacao> &blocos, const QDate &hoje)
{
    const auto data = [](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    // Amounts are rounded when printed, not when added: 1.4 and 1.4 print as 1 and 1, and their
    // sum 2.8 as 3.
    const auto inteiro = [](double v) { return QString::number(qRound64(v)); };
    // The frame writes the head of page 1 at once and of every page it starts.
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(1, 1, QStringLiteral("Data: ") + data(hoje));
        p.write(1, 20, u"RELATORIO DE CONSILIACAO (COLETAS & MOVIMENTO)");
        p.write(1, 69, QStringLiteral("Pagina.: ") + print::pageNumberText(pagina));
        p.write(2, 30, u"Movimento");
        p.write(2, 45, u"Coleta");
        p.write(2, 58, u"Entrada");
        p.write(2, 72, u"Fatur?");
        return 3;
    }, 60);
    int linha = 2;
    bool primeira = true;
    QString cestaAnterior;
    // The first call just sets the line, as the frame has already begun page 1; later calls start
    // a page.
    const auto novaPagina = [&] {
        if (!primeira)
            quadro.newPage();
        primeira = false;
        linha = 2;
    };
    for (const BlocoDaConciliacao &b : blocos) {
        if (primeira || linha >= 60)
            novaPagina();
        // A page break alone does not repeat the basket heading; it is printed when the basket
        // changes.
        if (b.cesta != cestaAnterior) {
            quadro.at(++linha).write(1, QString(80, QLatin1Char('-')));
            print::ReportLine cesta = quadro.at(++linha);
            cesta.write(1, QStringLiteral("Cesta ") + b.cesta);
            cesta.write(15, b.descricao.left(35));
            cestaAnterior = b.cesta;
        }
        // A company that does not fit under its basket heading starts the next page.
        if (linha > 60)
            novaPagina();
        const QString nomeDaEmpresa = QStringLiteral("Empresa ") + b.empresa + QLatin1Char('-') + b.fantasia;
        quadro.at(++linha).write(3, nomeDaEmpresa);
        // From here linha is the next free line instead of the last one used. For the first block
        // with two pickups: company on 5, pickups on 6 and 7, dashes on 8, totals on 9. The totals
        // line is not advanced, so linha is again the last one used when the next block begins.
        ++linha;
        double soma = 0;
        for (const ColetaDaConciliacao &c : b.coletas) {
            // A pickup past line 60 goes on under the head and the company again.
            if (linha > 60) {
                novaPagina();
                quadro.at(++linha).write(3, nomeDaEmpresa);
                ++linha;
            }
            print::ReportLine l = quadro.at(linha++);
            if (c.movimento.isValid())
                l.write(30, data(c.movimento.date()));
            l.write(45, c.documento);
            l.writeRight(65, inteiro(c.entrada));
            l.write(75, c.faturado);
            soma += c.entrada;
        }
        quadro.at(linha++).write(59, u"------");
        print::ReportLine totais = quadro.at(linha);
        totais.write(9, QStringLiteral("Totais   -   Fichas %1  Previsao %2").arg(b.fichas).arg(b.previsao));
        totais.write(47, u"Entradas ->");
        totais.writeRight(65, inteiro(soma));
        // Pickups entered minus records issued: 120 entered against 115 records prints # 5, and
        // 110 prints # -5.
        totais.writeRight(78, QStringLiteral("# ") + inteiro(soma - b.fichas));
    }
}

}  // namespace ktrm
