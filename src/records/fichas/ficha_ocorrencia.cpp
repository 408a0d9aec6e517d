#include "ficha_ocorrencia.h"

#include "platform/db/banco.h"
#include "platform/print/report_frame.h"
#include "shell/sessao.h"

namespace ktrm {

namespace {

// At 6 lines per inch the page is 5.5 in long. The settings and the text frame both take this
// constant, so they agree on where a page ends.
constexpr int LinhasPorPagina = 33;
constexpr int PrimeiraLinhaDoTexto = 19;
// Labels such as "USUARIO:    " take 12 characters from column 1, so the values after them start
// at column 13 as well and line up with the text.
constexpr int ColunaDoTexto = 13;

QString emData(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A text written at `coluna` that stops one blank short of `proxima`, the
// column where the line's next text starts: the next text always stands.
QString ate(const QString &texto, int coluna, int proxima)
{
    // From column 1 with the next text at 40, 38 characters are kept and column 39 stays blank.
    // The lower bound of 0 is needed because left() with a negative count returns the whole
    // string.
    return texto.left(qMax(0, proxima - 1 - coluna));
}

QString juntar(std::initializer_list<QString> partes)
{
    // An empty part still gets its separator: "A", "" and "C" give two blanks between A and C.
    QStringList l(partes);
    return l.join(QLatin1Char(' '));
}

}  // namespace

TForm_FichaOcorrencia::TForm_FichaOcorrencia(Sessao &sessao, QObject *parent)
    : QObject(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_FichaOcorrencia"));
}

print::ReportSettings TForm_FichaOcorrencia::configuracao()
{
    print::ReportSettings s;
    s.title = QStringLiteral("Ocorrência da Ficha");
    s.linesPerPage = LinhasPorPagina;
    s.linesPerInch = 6;
    // 100 columns at 12 to the inch take about 8.33 in.
    s.columns = 100;
    s.defaultPitch = 12;
    s.transliterate = true;
    s.model = print::PrinterModel::Epson;
    s.preview = true;
    return s;
}

bool TForm_FichaOcorrencia::ImprimirOcorrencia(const QString &codigo)
{
    // Reading comes before printReport, so an unknown code ends here without the setup dialog. The
    // callback below borrows this local, so it is valid only until the function returns.
    const std::optional<OcorrenciaDaFicha> ocorrencia = LerOcorrenciaDaFicha(sessao_.banco(), codigo);
    if (!ocorrencia)
        return false;
    return print::printReport(sessao_.impressao(), configuracao(),
                              [&](print::TextReport &relatorio) { compor(relatorio, *ocorrencia); });
}

void TForm_FichaOcorrencia::compor(print::TextReport &r, const OcorrenciaDaFicha &o)
{
    // Skips the first five characters and keeps up to seven: "ABCDE1234567" prints as 1234567. A
    // text of five characters or fewer prints as nothing.
    const auto numero = [](const QString &texto) { return texto.mid(5, 7); };
    // Date and time to the minute: with the seconds they would touch column 40.
    r.write(1, 1, ate(QStringLiteral("DATA DA OCORRENCIA: ")
                          + (o.data.isNull() ? QString() : o.data.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                      1, 40));
    r.write(1, 40, QStringLiteral("OCORRENCIA NR.: ") + numero(o.codigo));
    r.write(1, 78, QStringLiteral("NR. FICHA: ") + numero(o.controle));
    r.write(2, 1, QString(95, QLatin1Char('-')));
    r.write(3, 1, QStringLiteral("OCORRENCIA PENDENTE: ") + o.ocorrenciaPendente);
    r.write(5, 1, ate(QStringLiteral("EMPRESA:    ") + juntar({o.empresa, o.fantasia, o.telefone}), 1, 80));
    r.write(5, 80, QStringLiteral("LOGIN: ") + o.login);
    r.write(7, 1, QStringLiteral("USUARIO:    ") + o.nome);
    r.write(8, ColunaDoTexto, juntar({o.endereco, o.bairro}));
    r.write(9, ColunaDoTexto, juntar({o.cidade, o.uf, o.cep}));
    r.write(10, ColunaDoTexto, o.fone);
    if (!o.pessoaAutorizada.trimmed().isEmpty())
        r.write(11, ColunaDoTexto, QStringLiteral("PESSOA AUTORIZADA: ") + o.pessoaAutorizada);
    // The cut leaves 23 characters, 12 of them the label, so mesReferencia shows at most 11.
    r.write(13, 1, ate(QStringLiteral("ENTREGA:    ") + o.mesReferencia, 1, 25));
    r.write(13, 25, ate(QStringLiteral("ORDEM: ") + o.ordem, 25, 45));
    r.write(13, 45, QStringLiteral("DATA DE ENTREGA :") + emData(o.entrega.date()));
    r.write(15, 1, QStringLiteral("PERIODO DE ENTREGA: ") + emData(o.entregaInicial));
    r.write(15, 33, QStringLiteral("ATE    ") + emData(o.entregaFinal));
    r.write(17, 1, QStringLiteral("OCORRENCIA: ") + numero(o.codigo));
    r.write(17, 43, QStringLiteral("DESCRICAO: ") + o.descricao.left(40));

    // The text runs to the foot of the page and goes on at the top of the next.
    print::ReportFrame quadro(r, [](print::TextReport &, int) { return 1; }, LinhasPorPagina);
    quadro.moveTo(PrimeiraLinhaDoTexto);
    for (const QString &linha : o.linhas)
        quadro.body().write(ColunaDoTexto, linha);
}

}  // namespace ktrm
