/*
 * Prints the shipped records, either grouped on two levels or as the client's plain list, and runs
 * the window where the operator chooses them. The print button checks the mail address, turns the
 * fields into a selection, reads the first record and then hands ImprimirEEnviar a callback that
 * composes the pages. The composer takes records one at a time, looks one ahead to see where a
 * group ends, and gets its columns and group tests from the Desenho of the layout. It relies on
 * the records arriving in the order of the layout's statement.
 */
#include "movimento_relatorio_selecao02_novo.h"

#include "deliveries/avisos/consulta_motorista.h"
#include "deliveries/relatorios/empresa_do_relatorio.h"
#include "deliveries/avisos/envio_de_relatorio.h"
#include "deliveries/relatorios/movimento_relatorio_selecao01_empresa.h"
#include "platform/print/report_frame.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace ktrm {

namespace {

using L = LayoutDeFichasEmbarcadas;
using print::Bold;
// The last line on which a record is still written; past it a new page begins. The lines left on
// the 66-line page take the totals that close a group.
constexpr int Quebra = 60;
const QString Regua(136, QLatin1Char('-'));

QString dia(const QDate &d)
{
    return d.isValid() ? print::dateText(d) : QString();
}

// A plain line laid out field by field in place and written to the page
// once: a month of records is twenty thousand of them.
class LinhaMontada {
public:
    // Columns count from 1 and cells from 0: a six-character text at column 63 fills cells 62 to
    // 67. An empty text, a column below 1 or one past the width writes nothing, and a text that
    // crosses the width is cut there.
    void write(int coluna, QStringView texto)
    {
        const int de = coluna - 1;
        const int ate = std::min(de + int(texto.size()), Largura);
        if (de < 0 || ate <= de)
            return;
        // Only the gap between the end so far and this field is blanked. A field may therefore
        // come later and further left: after one at column 63, column 10 is written over blanks
        // that are already there.
        if (fim_ < de)
            std::fill(celulas_ + fim_, celulas_ + de, u' ');
        std::copy(texto.utf16(), texto.utf16() + (ate - de), celulas_ + de);
        fim_ = std::max(fim_, ate);
    }
    // The line from column 1, what no field took left blank.
    void escrever(print::ReportLine l) const
    {
        // A line that received no field writes nothing to the page.
        if (fim_ > 0)
            l.write(1, QStringView(celulas_, fim_));
    }

private:
    // Past the page's width: the page cuts what overflows.
    static constexpr int Largura = 160;
    // Left uninitialised to save time; cells from fim_ on hold no meaning and must not be read.
    char16_t celulas_[Largura];   // up to fim_ only
    int fim_ = 0;
};

// The delivery window, start + " A " + end, without a string of its own:
// every detail line shows one. A date that has none leaves its place blank.
void escreverJanela(LinhaMontada &l, int coluna, const FichaEmbarcada &f)
{
    // Ten cells for each date and three for " A " between them: the start in 0 to 9, the letter in
    // 11, the end in 13 to 22. Written at column 71, the window takes columns 71 to 93.
    char16_t texto[23];
    std::fill(texto, texto + 23, u' ');
    print::dateCells(f.dataEntregaInicial, texto);
    texto[11] = u'A';
    print::dateCells(f.dataEntregaFinal, texto + 13);
    l.write(coluna, QStringView(texto, 23));
}

QStringView numeroDaFicha(const FichaEmbarcada &f)
{
    // Skips the first four characters and takes up to eight: "202400001234" prints as "00001234".
    // The view points into the record's own text, so it must be used while the record is
    // unchanged.
    return QStringView(f.controle).mid(4, 8);
}

// The first `n` characters of a text, as printed.
QStringView inicio(const QString &texto, int n)
{
    return QStringView(texto).left(n);
}

// The list's number in its own six columns. A pre-list shares numbers with
// the lists, so it is told apart by a "P" in the column just before, which
// no field of any layout takes.
void relacao(LinhaMontada &l, int coluna, const FichaEmbarcada &f)
{
    if (f.preRelacao())
        l.write(coluna - 1, u"P");
    l.write(coluna, f.relacao);
}

void empresaERazao(LinhaMontada &l, int coluna, const FichaEmbarcada &f)
{
    l.write(coluna, f.empresa);
    // The name follows the code after two blanks, so its column moves with the code's length: a
    // three-character code at 17 puts the name at 22 to 46.
    l.write(coluna + int(f.empresa.size()) + 2, inicio(f.razaoSocial, 25));
}

bool iguaisAparados(const QString &a, const QString &b)
{
    // The plain comparison answers the common case first; trimming then makes "ENT" and "ENT "
    // equal, so padding does not open a new group.
    return a == b || QStringView(a).trimmed() == QStringView(b).trimmed();
}

// Whether two records fall in one group: compared field by field, so the
// keys are never built as texts (each record of a month goes through here).
using MesmaChave = bool (*)(const FichaEmbarcada &, const FichaEmbarcada &);

bool mesmaEmpresa(const FichaEmbarcada &a, const FichaEmbarcada &b)
{
    return a.empresa == b.empresa;
}

bool mesmoMotorista(const FichaEmbarcada &a, const FichaEmbarcada &b)
{
    return iguaisAparados(a.motCpf, b.motCpf);
}

bool mesmaRelacao(const FichaEmbarcada &a, const FichaEmbarcada &b)
{
    return iguaisAparados(a.relacao, b.relacao) && iguaisAparados(a.serie, b.serie);
}

// Companies follow their name inside a driver; two of one name still break
// apart, each with its own code and count.
bool mesmaRazaoSocial(const FichaEmbarcada &a, const FichaEmbarcada &b)
{
    return a.empresa == b.empresa && iguaisAparados(a.razaoSocial, b.razaoSocial);
}

using Escrita = void (*)(LinhaMontada &, const FichaEmbarcada &);

// What sets one break layout apart from another. The members are plain function pointers, so the
// lambdas assigned to them cannot capture anything.
struct Desenho {
    QString titulo;
    QString colunas;
    // Tells where the outer group ends, which brings the sub-total and a new heading.
    MesmaChave mesmoGrupo;
    void (*cabecalho)(print::ReportLine, const FichaEmbarcada &);
    // Tells where the inner group ends; it is asked only about records of the same outer group.
    MesmaChave mesmaSegunda;
    Escrita primeira;   // first row of a second-level group
    // The fields printed for each record, whether or not it opens a group.
    Escrita todas;
    QString rotulo;
    // The single line for an inner group when the report is not detailed; it stands in for the
    // records and their count block.
    Escrita sintetica;
};

// The columns from 63 on, the same on every break layout but the name's width.
void comuns(LinhaMontada &l, const FichaEmbarcada &f, int nome)
{
    // With a name width of 23 the last field runs from 114 to 136, the end of the ruler.
    l.write(63, f.mesReferencia);
    escreverJanela(l, 71, f);
    l.write(95, numeroDaFicha(f));
    l.write(105, inicio(f.pagina, 7));
    l.write(114, inicio(f.nome, nome));
}

void cabecalhoDaEmpresa(print::ReportLine l, const FichaEmbarcada &f)
{
    l.write(1, QStringLiteral("Empresa: ") + f.empresa + QStringLiteral("  ") + f.razaoSocial, Bold);
}

void cabecalhoDoMotorista(print::ReportLine l, const FichaEmbarcada &f)
{
    l.write(1, QStringLiteral("MOTORISTA: ") + f.motCpf + QStringLiteral("  ") + f.motNome + QStringLiteral("  FONE ->  ")
                   + f.motFone.left(18),
            Bold);
}

// Cliente has no design of its own: the composer asks for EmpresaRelacao in its place, and the
// case is listed here only to complete the switch.
Desenho desenho(L layout)
{
    switch (layout) {
    case L::EmpresaRelacao:
        return {QStringLiteral("RELATORIO DE FICHAS EMBARCADAS - QUEBRA EMPRESA + RELACAO DE ENTREGA"),
                QStringLiteral("         R.E    MOTORISTA                 FONE                MES     PERIODO        "
                               "         FICHA     PAGINA   USUARIO"),
                mesmaEmpresa, cabecalhoDaEmpresa, mesmaRelacao,
                [](LinhaMontada &l, const FichaEmbarcada &f) {
                    relacao(l, 10, f);
                    l.write(17, inicio(f.motNome, 25));
                    l.write(43, inicio(f.motFone, 18));
                },
                [](LinhaMontada &l, const FichaEmbarcada &f) { comuns(l, f, 23); },
                QStringLiteral("Total por RE "),
                [](LinhaMontada &l, const FichaEmbarcada &f) {
                    relacao(l, 10, f);
                    l.write(17, inicio(f.motNome, 25));
                }};
    case L::EmpresaMotorista:
        return {QStringLiteral("RELATORIO DE FICHAS EMBARCADAS - QUEBRA EMPRESA + MOTORISTA"),
                QStringLiteral("         MOTORISTA                 FONE               RE      MES     PERIODO        "
                               "         FICHA     PAGINA   USUARIO"),
                mesmaEmpresa, cabecalhoDaEmpresa, mesmoMotorista,
                [](LinhaMontada &l, const FichaEmbarcada &f) {
                    // The name takes 10 to 34 and the phone 36 to 53, which leaves column 54 free
                    // for the "P" of a pre-list whose number starts at 55.
                    l.write(10, inicio(f.motNome, 25));
                    l.write(36, inicio(f.motFone, 18));
                },
                [](LinhaMontada &l, const FichaEmbarcada &f) {
                    relacao(l, 55, f);
                    comuns(l, f, 23);
                },
                QStringLiteral("Total Por Motorista "),
                [](LinhaMontada &l, const FichaEmbarcada &f) { l.write(17, inicio(f.motNome, 25)); }};
    case L::MotoristaRelacao:
        return {QStringLiteral("RELATORIO DE FICHAS EMBARCADAS - QUEBRA MOTORISTA + RELACAO DE ENTREGA"),
                QStringLiteral("         R.E    EMPRESA                                       MES     PERIODO        "
                               "         FICHA     PAGINA   USUARIO"),
                mesmoMotorista, cabecalhoDoMotorista, mesmaRelacao,
                [](LinhaMontada &l, const FichaEmbarcada &f) { relacao(l, 10, f); },
                [](LinhaMontada &l, const FichaEmbarcada &f) {
                    empresaERazao(l, 17, f);
                    comuns(l, f, 30);
                },
                QStringLiteral("Total por RE "),
                [](LinhaMontada &l, const FichaEmbarcada &f) {
                    relacao(l, 10, f);
                    l.write(17, inicio(f.razaoSocial, 25));
                }};
    case L::MotoristaEmpresa:
    case L::Cliente:
        break;
    }
    return {QStringLiteral("RELATORIO DE FICHAS EMBARCADAS - QUEBRA MOTORISTA + EMPRESA"),
            QStringLiteral("         EMRRESA                                      R.E     MES     PERIODO              "
                           "   FICHA     PAGINA   USUARIO"),
            mesmoMotorista, cabecalhoDoMotorista, mesmaRazaoSocial,
            [](LinhaMontada &l, const FichaEmbarcada &f) { empresaERazao(l, 10, f); },
            [](LinhaMontada &l, const FichaEmbarcada &f) {
                relacao(l, 54, f);
                comuns(l, f, 23);
            },
            QStringLiteral("Total por Empresa "),
            [](LinhaMontada &l, const FichaEmbarcada &f) { l.write(17, inicio(f.razaoSocial, 25)); }};
}

// A count in bold: the label at 63, the number ending at 89.
void contagem(print::ReportLine l, const QString &rotulo, int n)
{
    l.write(63, rotulo, Bold);
    l.writeRight(89, QString::number(n), Bold);
}

}  // namespace

print::ReportSettings ConfiguracaoDeFichasEmbarcadas()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Relatório de Fichas Embarcadas");
    // 66 lines at 6 per inch make a page of 11 inches. The break at 60 and the room needed by the
    // totals depend on this number.
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    // 140 columns, so a four-digit page number after "Pagina:" at 127 fits.
    s.columns = 140;
    s.defaultPitch = 17;
    s.model = print::PrinterModel::Epson;
    s.preview = true;
    return s;
}

namespace {

// The records in order, each with the one after it in view: a group ends
// where the next record's key differs.
class FichasComASeguinte {
public:
    // Keeps a reference to the source, which must outlive this object. The second record is
    // requested only when there was a first, so an exhausted source is not called again.
    explicit FichasComASeguinte(const ProximaFichaEmbarcada &proxima)
        : proxima_(proxima)
    {
        temAtual_ = proxima_(fichas_[0]);
        temSeguinte_ = temAtual_ && proxima_(fichas_[1]);
    }
    bool temAtual() const { return temAtual_; }
    const FichaEmbarcada &atual() const { return fichas_[atual_]; }
    bool temSeguinte() const { return temSeguinte_; }
    // Holds a real record only while temSeguinte() is true; otherwise the slot is empty or left
    // over.
    const FichaEmbarcada &seguinte() const { return fichas_[1 - atual_]; }
    // The one after becomes the current, and the one it leaves takes the next.
    void avancar()
    {
        if (!temSeguinte_) {
            temAtual_ = false;
            return;
        }
        // The new record goes into the slot of the one being left, and then the slots swap roles.
        // With A in 0 and B in 1, C is read into 0 and the current slot becomes 1: B is current
        // and C is next. A reference obtained from atual() before the call no longer shows its old
        // record.
        temSeguinte_ = proxima_(fichas_[atual_]);
        atual_ = 1 - atual_;
    }

private:
    const ProximaFichaEmbarcada &proxima_;
    FichaEmbarcada fichas_[2];
    int atual_ = 0;
    bool temAtual_ = false;
    bool temSeguinte_ = false;
};

}  // namespace

int ComporFichasEmbarcadas(print::TextReport &relatorio, L layout, const QList<FichaEmbarcada> &fichas,
                           const CabecalhoDeFichasEmbarcadas &cab)
{
    return ComporFichasEmbarcadas(relatorio, layout, DaLista(fichas), cab);
}

int ComporFichasEmbarcadas(print::TextReport &relatorio, L layout, const ProximaFichaEmbarcada &proxima,
                           const CabecalhoDeFichasEmbarcadas &cab)
{
    const bool cliente = layout == L::Cliente;
    // The client's list uses the title of this design and none of its columns or group tests.
    const Desenho d = desenho(cliente ? L::EmpresaRelacao : layout);
    FichasComASeguinte fichas(proxima);
    const QString &titulo = d.titulo;
    const QString colunas =
        cliente ? QStringLiteral("FICHA      FUNCIONARIO                                 MES       PERIODO           "
                                 "                      PAGINA                  ENTREGA")
                : d.colunas;
    print::ReportFrame frame(
        relatorio,
        [&](print::TextReport &r, int pagina) {
            // Cut at 38 characters so the firm's name ends before the title at column 43.
            r.write(1, 1, cab.firma.left(38));
            r.write(1, 43, titulo, Bold);
            r.write(1, 121, QStringLiteral("Data: ") + cab.dataDoServidor.toString(QStringLiteral("dd/MM/yyyy")));
            if (cab.inicio && cab.fim)
                r.write(2, 1, QStringLiteral("PERIODO ") + cab.inicio->toString(QStringLiteral("dd/MM/yyyy"))
                                  + QStringLiteral(" ATE ") + cab.fim->toString(QStringLiteral("dd/MM/yyyy")));
            r.write(2, 127, QStringLiteral("Pagina:") + print::pageNumberText(pagina));
            r.write(3, 1, Regua, Bold);
            r.write(4, 1, colunas, Bold);
            r.write(5, 1, Regua, Bold);
            return 6;
        },
        Quebra);

    if (cliente) {
        int n = 0;
        // A flat list without groups, so the look-ahead record is not consulted; n counts the
        // records as they are passed.
        for (; fichas.temAtual(); fichas.avancar(), ++n) {
            const FichaEmbarcada &f = fichas.atual();
            LinhaMontada l;
            l.write(1, numeroDaFicha(f));
            l.write(12, inicio(f.nome, 23));
            l.write(56, f.mesReferencia);
            escreverJanela(l, 66, f);
            l.write(106, inicio(f.pagina, 7));
            // A record not yet delivered has no date, and the empty text leaves the column blank.
            l.write(127, dia(f.entrega));
            l.escrever(frame.body());
        }
        frame.skip();
        frame.next().write(1, Regua, Bold);
        print::ReportLine t = frame.next();
        t.write(1, u"Total    : ", Bold);
        t.writeRight(14, QString::number(n), Bold);
        return n;
    }

    // From here the line is counted locally and written to by number; the frame learns the final
    // position from moveTo() at the end.
    int linha = frame.line();
    int total = 0;
    while (fichas.temAtual()) {
        if (linha > Quebra) {
            frame.newPage();
            linha = frame.line();
        }
        d.cabecalho(frame.at(linha + 1), fichas.atual());
        linha += 2;
        int noGrupo = 0;
        int naSegunda = 0;
        // The second level's first-row fields go on the first record of a
        // second-level group and on the first of each page.
        bool mostrarPrimeira = true;
        // Runs at least once, since the outer loop has a current record. The body decides whether
        // the group continues before avancar() moves on, so when the loop ends the current record
        // is the first of the next group, or there is none.
        for (bool noMesmoGrupo = true; noMesmoGrupo; fichas.avancar()) {
            const FichaEmbarcada &f = fichas.atual();
            // A page change inside a group repeats the heading and the inner group's fields, so
            // the new page can be read without the one before.
            if (linha > Quebra) {
                frame.newPage();
                linha = frame.line();
                d.cabecalho(frame.at(linha + 1), f);
                linha += 2;
                mostrarPrimeira = true;
            }
            if (cab.analitico) {
                LinhaMontada l;
                // The common fields go first and the group's own are added to the same line,
                // mostly to the left; LinhaMontada accepts them in that order.
                d.todas(l, f);
                if (mostrarPrimeira)
                    d.primeira(l, f);
                l.escrever(frame.at(linha));
                ++linha;
            }
            // Counted outside the detailed branch, because the summary prints the same totals.
            ++noGrupo;
            ++naSegunda;
            ++total;
            // temSeguinte() is tested first because the next record means nothing after the last
            // one. The line below depends on the same guard through noMesmoGrupo.
            noMesmoGrupo = fichas.temSeguinte() && d.mesmoGrupo(fichas.seguinte(), f);
            // One flag with two uses: it tells that this record closes its inner group, and that
            // the next one opens another. The end of the outer group closes the inner one too,
            // even when the inner keys are equal, such as one driver under two companies.
            mostrarPrimeira = !noMesmoGrupo || !d.mesmaSegunda(fichas.seguinte(), f);
            if (mostrarPrimeira) {
                if (cab.analitico) {
                    // 74 characters from column 63 end at 136, level with the full ruler.
                    frame.at(linha).write(63, QStringView(Regua).left(74), Bold);
                    contagem(frame.at(linha + 1), d.rotulo, naSegunda);
                    frame.at(linha + 2).write(63, QStringView(Regua).left(74), Bold);
                    linha += 3;
                } else {
                    LinhaMontada l;
                    d.sintetica(l, f);
                    // LinhaMontada writes from the left only, so the start is worked out from the
                    // length: "125" begins at 90 - 3 = 87 and covers 87 to 89, the same right edge
                    // as contagem().
                    const QString n = QString::number(naSegunda);
                    l.write(90 - int(n.size()), n);   // ending at 89
                    l.escrever(frame.at(linha));
                    ++linha;
                }
                // Restarts for the next inner group, while noGrupo goes on until the outer one
                // ends.
                naSegunda = 0;
            }
        }
        contagem(frame.at(linha), QStringLiteral("Sub-Total: "), noGrupo);
        ++linha;
    }
    contagem(frame.at(linha + 1), QStringLiteral("Total    : "), total);
    frame.moveTo(linha + 2);
    return total;
}

TForm_MovimentoRelatorioSelecao02Novo::TForm_MovimentoRelatorioSelecao02Novo(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
{
    setObjectName(QStringLiteral("Form_MovimentoRelatorioSelecao02Novo"));
    setWindowTitle(QStringLiteral("Relatório de Fichas Embarcadas"));
    // Made before the company field below it: Enter goes down from it.
    modo_ = new QComboBox(this);
    modo_->setObjectName(QStringLiteral("ComboBox_Empresa"));
    // Filled before the signal is connected: adding the first items selects index 0, and the
    // handler would otherwise run before the widgets it changes exist. The other methods test
    // these entries by index, so their order matters.
    modo_->addItems({QStringLiteral("Por Empresa"), QStringLiteral("Todas Empresas"), QStringLiteral("Por Motorista"),
                     QStringLiteral("Todos Motoristas")});
    lista_ = new TForm_MovimentoRelatorioSelecao01Empresa(this);
    motoristas_ = new TForm_ConsultaMotorista(this);
    empresa_ = new EmpresaDoRelatorio(sessao_, *this, saida_, lista_,
                                      {.naoEncontrada = QStringLiteral("Empresa não Encontrada!")});
    connect(modo_, &QComboBox::currentIndexChanged, this, &TForm_MovimentoRelatorioSelecao02Novo::ComboBox_EmpresaChange);
    quebra_ = new QComboBox(this);
    quebra_->setObjectName(QStringLiteral("ComboBox_Quebra"));
    rotuloMotorista_ = new QLabel(QStringLiteral("Motorista"), this);
    rotuloMotorista_->setObjectName(QStringLiteral("Label_Motorista"));
    motorista_ = new QLineEdit(this);
    motorista_->setObjectName(QStringLiteral("Edit_Motorista"));
    motorista_->setMaxLength(60);
    ui::emMaiusculas(motorista_);
    // A driver's name is searched for when the operator leaves the field after changing it;
    // motoristaEscolhido() covers the case where that did not happen.
    saida_.aoSairAlterado(motorista_, [this] { pesquisarMotorista(); });

    periodo_ = new QCheckBox(QStringLiteral("Período"), this);
    periodo_->setObjectName(QStringLiteral("CheckBox_Periodo"));
    const QDate hoje = sessao_.relogio().hoje();
    inicio_ = campoDeData(this, QStringLiteral("DateTimePicker_Inicio"), hoje, false);
    fim_ = campoDeData(this, QStringLiteral("DateTimePicker_Fim"), hoje, false);
    connect(periodo_, &QCheckBox::toggled, this, [this](bool m) {
        inicio_->setEnabled(m);
        fim_->setEnabled(m);
    });
    analitico_ = new QCheckBox(QStringLiteral("Analítico"), this);
    analitico_->setObjectName(QStringLiteral("CheckBox_Analitico"));
    analitico_->setChecked(true);
    email_ = new QCheckBox(QStringLiteral("Enviar E-Mail"), this);
    email_->setObjectName(QStringLiteral("CheckBox_Email"));
    // Connected to clicked and not to toggled, so setting a box from code does not run the
    // handler.
    connect(email_, &QCheckBox::clicked, this, &TForm_MovimentoRelatorioSelecao02Novo::CheckBox_EmailClick);
    rotuloEmail_ = new QLabel(QStringLiteral("E-Mail de Destino"), this);
    rotuloEmail_->setObjectName(QStringLiteral("Label_Email"));
    destino_ = new QLineEdit(this);
    destino_->setObjectName(QStringLiteral("Edit_Email"));
    destino_->setMaxLength(250);
    paraCliente_ = new QCheckBox(QStringLiteral("E-Mail p/ Cliente"), this);
    paraCliente_->setObjectName(QStringLiteral("CheckBox_ParaCliente"));
    connect(paraCliente_, &QCheckBox::clicked, this, &TForm_MovimentoRelatorioSelecao02Novo::CheckBox_EmailClick);
    painelStatus_ = new QWidget(this);
    painelStatus_->setObjectName(QStringLiteral("Panel_Status"));
    memo_ = new QPlainTextEdit(painelStatus_);
    memo_->setObjectName(QStringLiteral("Memo_Status"));
    memo_->setReadOnly(true);
    (new QHBoxLayout(painelStatus_))->addWidget(memo_);
    painelStatus_->hide();
    imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir_->setObjectName(QStringLiteral("BitBtn_Imprimir"));
    connect(imprimir_, &QPushButton::clicked, this, &TForm_MovimentoRelatorioSelecao02Novo::BitBtn_ImprimirClick);

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Relatório por:"), this), 0, 0);
    g->addWidget(modo_, 0, 1, 1, 2);
    g->addWidget(empresa_->rotulo(), 1, 0);
    g->addWidget(empresa_->edit(), 1, 1, 1, 2);
    g->addWidget(rotuloMotorista_, 2, 0);
    g->addWidget(motorista_, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Quebra"), this), 3, 0);
    g->addWidget(quebra_, 3, 1, 1, 2);
    g->addWidget(periodo_, 4, 0);
    g->addWidget(inicio_, 4, 1);
    g->addWidget(fim_, 4, 2);
    g->addWidget(analitico_, 5, 0);
    g->addWidget(email_, 6, 0);
    g->addWidget(paraCliente_, 6, 1);
    g->addWidget(rotuloEmail_, 7, 0);
    g->addWidget(destino_, 7, 1, 1, 2);
    g->addWidget(painelStatus_, 8, 0, 1, 3);
    g->addWidget(imprimir_, 9, 2, Qt::AlignRight);
    // Both handlers are called once by hand to fill the break list and hide the fields that do not
    // apply to the initial choice.
    ComboBox_EmpresaChange();
    CheckBox_EmailClick();
}

TForm_MovimentoRelatorioSelecao02Novo::~TForm_MovimentoRelatorioSelecao02Novo() = default;

bool TForm_MovimentoRelatorioSelecao02Novo::porMotorista() const
{
    // Indexes 0 and 1 are the company choices, 2 and 3 the driver ones.
    return modo_->currentIndex() >= 2;
}

void TForm_MovimentoRelatorioSelecao02Novo::ComboBox_EmpresaChange()
{
    const int modo = modo_->currentIndex();
    quebra_->clear();
    // The print button reads this list by position. "Relação de Entrega" is index 0 for companies
    // and index 1 for drivers, so both lists must stay in step with the layouts chosen there.
    quebra_->addItems(porMotorista() ? QStringList{QStringLiteral("Empresa"), QStringLiteral("Relação de Entrega")}
                                     : QStringList{QStringLiteral("Relação de Entrega"), QStringLiteral("Motorista")});
    quebra_->setCurrentIndex(0);
    empresa_->rotulo()->setVisible(modo == 0);
    empresa_->edit()->setVisible(modo == 0);
    rotuloMotorista_->setVisible(modo == 2);
    motorista_->setVisible(modo == 2);
    // Going to "Por Empresa" with the mail option on ticks the client's layout again; in the other
    // modes the box is hidden and cleared.
    const bool cliente = modo == 0 && email_->isChecked();
    paraCliente_->setVisible(cliente);
    paraCliente_->setChecked(cliente);
}

// Serves both check boxes and tells them apart by sender(). A click on the client's box leaves the
// tick as the operator set it, since only the mail box may turn it on here.
void TForm_MovimentoRelatorioSelecao02Novo::CheckBox_EmailClick()
{
    const bool marcado = email_->isChecked();
    rotuloEmail_->setVisible(marcado);
    destino_->setVisible(marcado);
    const bool cliente = marcado && modo_->currentIndex() == 0;
    // Ticking "Enviar E-Mail" by company offers the client's layout at once;
    // the operator may still untick it for the break layouts.
    if (!cliente || sender() == email_)
        paraCliente_->setChecked(cliente);
    paraCliente_->setVisible(cliente);
    if (marcado && sender() == email_)
        saida_.focar(destino_);
}

bool TForm_MovimentoRelatorioSelecao02Novo::pesquisarMotorista()
{
    const QString texto = motorista_->text().trimmed();
    // The old choice is dropped before the search, so a search that fails cannot leave the
    // previous driver in force.
    escolhido_.reset();
    textoPesquisado_ = motorista_->text();
    if (texto.isEmpty())
        return false;
    const QList<Motorista> encontrados = PesquisarMotoristas(sessao_.banco(), texto);
    if (encontrados.isEmpty()) {
        saida_.pesquisado(motorista_);
        sessao_.dialogos().recusar(motorista_, QStringLiteral("Motorista não Encontrado!"));
        return false;
    }
    escolhido_ = motoristas_->escolherMotorista(encontrados);
    if (escolhido_)
        motorista_->setText(escolhido_->nome);
    // Read again because the chosen name has just replaced the typed text. Without this
    // motoristaEscolhido() would see a difference and open the search a second time.
    textoPesquisado_ = motorista_->text();
    saida_.pesquisado(motorista_);
    return escolhido_.has_value();
}

std::optional<QString> TForm_MovimentoRelatorioSelecao02Novo::motoristaEscolhido()
{
    if (motorista_->text().trimmed().isEmpty())
        return std::nullopt;
    // The text differs from the last search when it was changed and not searched for since; the
    // search is then made now. An unchanged text keeps the earlier answer, including "none
    // chosen".
    if (motorista_->text() != textoPesquisado_)
        pesquisarMotorista();
    if (!escolhido_)
        return std::nullopt;
    return escolhido_->cpf;
}

void TForm_MovimentoRelatorioSelecao02Novo::BitBtn_ImprimirClick()
{
    EnvioDoRelatorio modelo;
    modelo.arquivo = QStringLiteral("FichasEmbarcadas.txt");
    modelo.assunto = QStringLiteral("Relatório de Fichas Embarcadas");
    modelo.corpo = QStringLiteral("Segue anexo o relatório de fichas embarcadas\n\nAtenciosamente\n"
                                  "Departamento Revur-e-Zavud");
    // Comes before the selection and the database, so a refused address costs no query and returns
    // the operator to the field.
    const PedidoDeEnvio pedido = PedirEnvio(sessao_, saida_, email_->isChecked(), destino_, modelo);
    if (pedido.recusado)
        return;
    SelecaoDeFichasEmbarcadas selecao;
    const int modo = modo_->currentIndex();
    const bool segunda = quebra_->currentIndex() == 1;
    // The tick counts only while the box is on screen.
    if (paraCliente_->isVisible() && paraCliente_->isChecked())
        selecao.layout = L::Cliente;
    else if (modo < 2)
        selecao.layout = segunda ? L::EmpresaMotorista : L::EmpresaRelacao;
    else
        selecao.layout = segunda ? L::MotoristaRelacao : L::MotoristaEmpresa;
    if (modo == 0)
        selecao.empresa = empresa_->codigo();
    bool semEscolha = false;
    if (modo == 2) {
        selecao.motCpf = motoristaEscolhido();
        semEscolha = !selecao.motCpf;
    }
    CabecalhoDeFichasEmbarcadas cab;
    if (periodo_->isChecked()) {
        // The same dates go to the filter and to the page header, so the printed period is the one
        // selected.
        selecao.inicio = cab.inicio = inicio_->date();
        selecao.fim = cab.fim = fim_->date();
    }
    // No driver chosen is no record, never the records without a driver.
    // The statement runs and its first row is read before the setup dialog;
    // the rest are composed as they are read.
    std::optional<LeitorDeFichasEmbarcadas> leitor;
    if (!semEscolha)
        leitor.emplace(sessao_.banco(), selecao);
    // Reading one record here shows whether there is anything to print. ComAPrimeira gives it back
    // below ahead of the rest, so it is not lost from the report.
    FichaEmbarcada primeira;
    if (!leitor || !leitor->proxima(primeira)) {
        sessao_.dialogos().mensagem(QStringLiteral("Sem Movimento..."));
        return;
    }
    cab.firma = sessao_.licenca().nomeDaEmpresa;
    cab.dataDoServidor = sessao_.dataServidor();
    cab.analitico = analitico_->isChecked();
    // The window keeps handling events while the mail goes out, and a second click would start
    // another report over this one.
    imprimir_->setEnabled(false);
    const PainelDeEnvio painel = painelDeEnvio(painelStatus_, memo_);
    // The callback refers to locals of this method, which is valid because ImprimirEEnviar calls
    // it before returning. If the setup is cancelled it is not called, and the reader ends with
    // the method.
    ImprimirEEnviar(
        sessao_, ConfiguracaoDeFichasEmbarcadas(),
        [&](print::TextReport &r) {
            ComporFichasEmbarcadas(
                r, selecao.layout,
                ComAPrimeira(primeira, [&](FichaEmbarcada &f) { return leitor->proxima(f); }), cab);
            leitor.reset();   // nothing stays open during the preview or the sending
        },
        pedido.envio, painel.mostrar, painel.status);
    imprimir_->setEnabled(true);
}

}  // namespace ktrm
