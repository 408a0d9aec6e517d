/*
 * Searches the delivery lists with returned baskets for a vehicle or for all of them, shows them
 * in a grid and prints them grouped by plate. A search validates the plate, remembers the range it
 * used and hands its result to mostrar, which sets the list, the grid and the print button
 * together. Printing works from that remembered result and range, not from what the fields show at
 * that moment. The page layout is in the static compor, which takes all its data as arguments and
 * so does not depend on the window.
 */
#include "ocorrencia_acerto_motorista.h"

#include "platform/print/dot_matrix.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {

// Relação "1234" of series "PRE" becomes "1234 PRE", four characters longer; compor shifts its
// columns by that difference.
QString numeroDaLista(const RelacaoComRetorno &r)
{
    return r.serie == QLatin1String("PRE") ? r.relacao + QStringLiteral(" PRE") : r.relacao;
}

QString dataDoRelatorio(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

TForm_OcorrenciaAcertoMotorista::TForm_OcorrenciaAcertoMotorista(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , modelo_(QList<db::ColunaDoModelo>{{QStringLiteral("RelacaoDeEntrega"), QStringLiteral("Relação de Entrega")},
                                        {QStringLiteral("Placa")},
                                        {QStringLiteral("MotNome"), QStringLiteral("Motorista")},
                                        {QStringLiteral("MotCpf"), QStringLiteral("C.P.F")},
                                        {QStringLiteral("Entrega"), QStringLiteral("Baixa"), db::ColunaDoModelo::Data}})
{
    setObjectName(QStringLiteral("Form_OcorrenciaAcertoMotorista"));
    setWindowTitle(QStringLiteral("Ocorrencias para Acerto com Motorista"));
    // Closing destroys the window, so it has to live on the heap and a pointer kept elsewhere must
    // not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    imprimir_ = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("Impressão"));
    QPushButton *sair = ui::botaoDaBarra(this, barra, "SpeedButton2", QStringLiteral("Sair"));
    analitico_ = new QCheckBox(QStringLiteral("Analítico"), this);
    analitico_->setObjectName(QStringLiteral("CheckBox_Analitico"));
    barra->addWidget(analitico_);
    barra->addStretch(1);
    layout->addLayout(barra);

    auto *selecao = new QGridLayout;
    placa_ = ui::campoDeTexto(this, "MaskEdit_Controle");
    ui::aplicarMascara(*placa_, QStringLiteral("AAA\\-0000"));
    ui::emMaiusculas(placa_);
    rotuloPlaca_ = new QLabel(QStringLiteral("Placa do Veículo"), this);
    rotuloPlaca_->setBuddy(placa_);
    todos_ = new QCheckBox(QStringLiteral("Todos os Veículos"), this);
    todos_->setObjectName(QStringLiteral("CheckBox_Todos"));
    // clicked reports the user's action; a setChecked from code would not run the handler and
    // would leave the plate field as it was.
    connect(todos_, &QCheckBox::clicked, this, &TForm_OcorrenciaAcertoMotorista::CheckBox_TodosClick);
    // Today once, at opening: the range the operator set stays.
    const QDate hoje = sessao_.relogio().hoje();
    const auto campoDeData = [&](const char *nome) {
        auto *d = new QDateEdit(hoje, this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    inicio_ = campoDeData("DateTimePicker_I");
    fim_ = campoDeData("DateTimePicker_F");
    auto *rotuloInicio = new QLabel(QStringLiteral("Período"), this);
    rotuloInicio->setBuddy(inicio_);
    pesquisar_ = new QPushButton(QStringLiteral("Pesquisar"), this);
    pesquisar_->setObjectName(QStringLiteral("BitBtn_Pesquisar"));
    selecao->addWidget(rotuloPlaca_, 0, 0);
    selecao->addWidget(placa_, 0, 1);
    selecao->addWidget(todos_, 0, 2, 1, 2);
    selecao->addWidget(rotuloInicio, 1, 0);
    selecao->addWidget(inicio_, 1, 1);
    selecao->addWidget(new QLabel(QStringLiteral("à"), this), 1, 2);
    selecao->addWidget(fim_, 1, 3);
    selecao->addWidget(pesquisar_, 1, 4);
    selecao->setColumnStretch(5, 1);
    layout->addLayout(selecao);

    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid_Estorno"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setModel(ui::visaoDeColunas(&modelo_,
                                        {{QStringLiteral("RelacaoDeEntrega")},
                                         {QStringLiteral("Placa")},
                                         {QStringLiteral("MotNome")},
                                         {QStringLiteral("MotCpf")},
                                         {QStringLiteral("Entrega")}},
                                        this));
    ui::aplicarLarguras(grade_);
    layout->addWidget(grade_, 1);

    connect(pesquisar_, &QPushButton::clicked, this, &TForm_OcorrenciaAcertoMotorista::BitBtn_PesquisarClick);
    connect(imprimir_, &QPushButton::clicked, this, &TForm_OcorrenciaAcertoMotorista::SpeedButton_ImprimirClick);
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    // Leaving the end date moves the focus to the search button, the next step of the entry.
    saida_.aoSair(fim_, [this] { saida_.focar(pesquisar_); });
    // Stays off until mostrar receives a list that is not empty.
    imprimir_->setEnabled(false);
    resize(640, 360);
}

// The plate is just disabled, not erased: it is back as typed when the box is unchecked. The
// search ignores it while the box is checked.
void TForm_OcorrenciaAcertoMotorista::CheckBox_TodosClick()
{
    const bool umVeiculo = !todos_->isChecked();
    placa_->setEnabled(umVeiculo);
    rotuloPlaca_->setEnabled(umVeiculo);
}

// The one place that changes relacoes_, so the list, the grid rows and the print button cannot
// disagree. An empty list clears the grid and turns printing off.
void TForm_OcorrenciaAcertoMotorista::mostrar(QList<RelacaoComRetorno> relacoes)
{
    relacoes_ = std::move(relacoes);
    QList<QVariantList> linhas;
    for (const RelacaoComRetorno &r : std::as_const(relacoes_))
        linhas.append({numeroDaLista(r), r.placa, r.motNome, r.motCpf, r.entrega});
    modelo_.definirLinhas(linhas);
    if (!relacoes_.isEmpty())
        grade_->selectRow(0);
    imprimir_->setEnabled(!relacoes_.isEmpty());
}

void TForm_OcorrenciaAcertoMotorista::BitBtn_PesquisarClick()
{
    // Left without a value, it asks for all vehicles.
    std::optional<QString> placa;
    if (!todos_->isChecked()) {
        placa = ui::textoComMascara(*placa_);
        if (!VeiculoCadastrado(sessao_.banco(), *placa)) {
            // Drops the previous result, so the grid does not go on showing another vehicle's
            // lists beside the message. The remembered range stays old, which does no harm because
            // nothing can be printed from an empty list.
            mostrar({});
            sessao_.dialogos().recusar(placa_, QStringLiteral("Placa do Veículo ") + *placa
                                                   + QStringLiteral(" não Encontrada..."));
            return;
        }
    }
    // Kept apart from the date fields for the printed header: changing a date after the search
    // must not relabel a result that came from the old range.
    inicioPesquisado_ = inicio_->date();
    fimPesquisado_ = fim_->date();
    mostrar(CarregarAcertoComMotorista(sessao_.banco(), inicioPesquisado_, fimPesquisado_, placa));
    // Another vehicle or another range is asked next.
    if (relacoes_.isEmpty())
        sessao_.dialogos().recusar(placa ? static_cast<QWidget *>(placa_) : inicio_,
                                   placa ? QStringLiteral("Placa do Veículo ") + *placa
                                               + QStringLiteral(" não possui movimento...")
                                         : QStringLiteral("Não Existe Movimento para esta Consulta..."));
}

void TForm_OcorrenciaAcertoMotorista::SpeedButton_ImprimirClick()
{
    // The method is public, so it can be called while the button is disabled.
    if (relacoes_.isEmpty())
        return;
    // The range is the one searched, but the analytic choice is read now, so it can be switched
    // between two prints without a new search.
    const Cabecalho cab{sessao_.relogio().hoje(), inicioPesquisado_, fimPesquisado_, analitico_->isChecked()};
    // The lambda below holds this copy and cab by reference, so both must outlive the composing.
    // The copy shares its data with relacoes_ and costs little.
    const QList<RelacaoComRetorno> relacoes = relacoes_;
    print::printReport(sessao_.impressao(), configuracao(), [&](print::TextReport &r) { compor(r, relacoes, cab); });
}

print::ReportSettings TForm_OcorrenciaAcertoMotorista::configuracao()
{
    // The 132 is also the length of the ruler drawn in compor; the two belong together.
    return print::dotMatrixSettings(QStringLiteral("Ocorrencias para Acerto com Motorista"), 132, 17);
}

void TForm_OcorrenciaAcertoMotorista::compor(print::TextReport &r, const QList<RelacaoComRetorno> &relacoes,
                                             const Cabecalho &cab)
{
    const QString regua(132, QLatin1Char('-'));
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(1, 1, QStringLiteral("EMISSAO: ") + dataDoRelatorio(cab.hoje));
        p.write(1, 53, u"RELACAO DE OCORRENCIAS PARA ACERTO COM MOTORISTA");
        p.write(1, 123, QStringLiteral("PAGINA:  ") + QString::number(pagina));
        p.write(2, 1, regua);
        p.write(3, 1, QStringLiteral("PERIODO DE BAIXA.: ") + dataDoRelatorio(cab.inicio) + QStringLiteral(" a ") + dataDoRelatorio(cab.fim));
        p.write(4, 1, regua);
        return 5;
    }, 60);
    const auto veiculo = [&](int linha, const RelacaoComRetorno &rel) {
        quadro.at(linha).write(1, QStringLiteral("Veiculo.: ") + rel.placa + QStringLiteral("    Motorista..:   ")
                                      + rel.motNome);
    };
    const auto entrada = [&](int linha, const RelacaoComRetorno &rel) {
        // A list without a valid date prints the label with nothing after it.
        quadro.at(linha).write(4, QStringLiteral("R.E.: ") + numeroDaLista(rel) + QStringLiteral("  Baixa: ")
                                      + (rel.entrega.isValid() ? dataDoRelatorio(rel.entrega.date()) : QString()));
    };
    const auto fichas = [](qsizetype n) { return QString::number(n) + QStringLiteral(" Ficha(s)"); };

    int linha = quadro.line();
    int totalDoVeiculo = 0, totalGeral = 0;
    qsizetype i = 0;
    qsizetype cesta = 0;   // the current list's next basket, when a page end split it
    // Three levels: page, vehicle, list. linha is the next line to write and i the current list;
    // the inner loops stop once linha passes 60 and the outer one turns the page. A vehicle is a
    // run of equal plates, so the lists must come grouped by plate, or one vehicle would get
    // several totals.
    while (i < relacoes.size()) {
        while (linha <= 60 && i < relacoes.size()) {
            const QString placa = relacoes[i].placa;
            // Written again at the top of a new page when a vehicle continues there; its running
            // total is not reset by that.
            veiculo(linha++, relacoes[i]);
            while (linha <= 60 && i < relacoes.size() && relacoes[i].placa == placa) {
                const RelacaoComRetorno &rel = relacoes[i];
                // linha does not move after the entry is written, so the first basket, or the
                // count in the short form, shares the entry's line.
                const int linhaDaEntrada = linha;
                // " PRE" makes the list's texts four characters longer: its
                // baskets and counts move right by as much, never over them.
                const int desvio = int(numeroDaLista(rel).size() - rel.relacao.size());
                entrada(linha, rel);
                if (cab.analitico) {
                    while (linha <= 60 && cesta < rel.cestas.size()) {
                        print::ReportLine l = quadro.at(linha++);
                        l.write(38 + desvio, rel.cestas[cesta].controle);
                        l.write(54 + desvio, rel.cestas[cesta].nomeDaCesta);
                        ++cesta;
                    }
                    if (cesta < rel.cestas.size())
                        break;   // the page is full; the entry goes on on the next one
                    ++linha;
                    print::ReportLine total = quadro.at(linha++);
                    total.write(18, QStringLiteral("Total RE(") + numeroDaLista(rel) + QStringLiteral(")-->"));
                    total.write(38 + desvio, fichas(rel.cestas.size()));
                } else {
                    quadro.at(linhaDaEntrada).write(38 + desvio, QString::number(rel.cestas.size()));
                }
                // Reached just once for a list, after its last basket, so one split over pages is
                // not counted twice.
                totalDoVeiculo += int(rel.cestas.size());
                totalGeral += int(rel.cestas.size());
                // The next list has to start at its first basket.
                cesta = 0;
                ++i;
                // i already points to the next list. The end test comes first, because there is no
                // relacoes[i] to compare after the last one.
                if (i == relacoes.size() || relacoes[i].placa != placa) {
                    ++linha;
                    quadro.at(linha).write(38, QStringLiteral("Total Placa(") + placa + QStringLiteral(")--> ")
                                                   + fichas(totalDoVeiculo));
                    totalDoVeiculo = 0;
                    quadro.at(++linha).write(1, regua);
                }
                ++linha;
            }
        }
        // The page turns just when lists remain, so the last one does not leave an empty page
        // behind it.
        if (i < relacoes.size()) {
            quadro.newPage();
            linha = quadro.line();
        }
    }
    // A grand total that would pass the sheet's last line goes to a new page.
    if (++linha > 66) {
        quadro.newPage();
        linha = quadro.line() + 1;
    }
    quadro.at(linha).write(54, QStringLiteral("Total Geral.: ") + fichas(totalGeral));
}

}  // namespace ktrm
