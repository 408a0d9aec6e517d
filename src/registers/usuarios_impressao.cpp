/*
 * Composes two employee prints from rows pulled one by one out of a database statement.
 * ImprimirUsuarios hands the print service a callback that runs the query, wraps it as a row
 * source and passes it to the composer for the chosen layout. Each composer supplies a page
 * heading and a row layout, and both share one loop that writes the rows, counts active and
 * inactive employees and ends with the totals. The statement must stay alive until that loop is
 * done, as rows are fetched while the page is being written.
 */
#include "usuarios_impressao.h"

#include "platform/db/banco.h"
#include "platform/print/report_frame.h"
#include "registers/exportacao_de_usuarios.h"
#include "shell/sessao.h"

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// Lines 6 to 58 take 53 employees; the totals stand on 60 to 63 of the last page.
constexpr int PrimeiraLinha = 6;
constexpr int UltimaLinha = 58;

void totais(print::ReportFrame &quadro, int largura, int ativos, int inativos)
{
    quadro.at(60).write(2, QString(largura, QLatin1Char('-')));
    const auto total = [&](int linha, const char *rotulo, int n) {
        quadro.at(linha).write(2, QString::fromLatin1(rotulo));
        quadro.at(linha).writeRight(30, QString::number(n));
    };
    total(61, "Total de Ativos  : ", ativos);
    total(62, "Total de Inativos: ", inativos);
    total(63, "Total            : ", ativos + inativos);
}

// Both prints: Epson, 66 lines at 6 a inch, "Relatório de Funcionários".
print::ReportSettings configuracao(int colunas, int pitch, bool previa)
{
    print::ReportSettings s;
    s.title = L("Relatório de Funcionários");
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = colunas;
    s.defaultPitch = pitch;
    s.model = print::PrinterModel::Epson;
    s.preview = previa;
    return s;
}

// One UsuarioImpresso is reused for all rows, so a row source has to set all its fields on each
// call. Whatever is not exactly "SIM" after trimming, an empty value included, counts as inactive;
// the third total is therefore always the number of rows printed.
template <typename Detalhe>
void listar(print::ReportFrame &quadro, const ProximoUsuario &proximo, int largura, Detalhe detalhe)
{
    int ativos = 0, inativos = 0;
    UsuarioImpresso u;
    while (proximo(u)) {
        detalhe(quadro.body(), u);
        (u.ativo.trimmed() == QLatin1String("SIM") ? ativos : inativos) += 1;
    }
    totais(quadro, largura, ativos, inativos);
}

}  // namespace

print::ReportSettings ConfiguracaoDaListaDeUsuarios()
{
    return configuracao(80, 10, false);
}

void ComporListaDeUsuarios(print::TextReport &r, const ProximoUsuario &proximo, const QDate &hoje,
                           const QString &empresa)
{
    const QString data = hoje.toString(L("dd/MM/yyyy"));
    // The heading callback returns the line where the rows start. It captures data and empresa by
    // reference, which holds because quadro is used only inside this function.
    print::ReportFrame quadro(r, [&](print::TextReport &cab, int pagina) {
        cab.write(2, 2, L("Data: ") + data);
        cab.write(2, 32, u"RELATORIO DE USUARIOS");
        cab.write(2, 71, L("Pagina:") + print::pageNumberText(pagina));
        if (!empresa.isEmpty())
            cab.write(3, 32, empresa);
        cab.write(4, 2, u"Codigo Usuario");
        cab.write(4, 20, u"Registro");
        cab.write(4, 30, u"Ativo");
        cab.write(4, 37, u"Nome");
        // Starting at column 2, 79 dashes end at column 80, the width set in
        // ConfiguracaoDaListaDeUsuarios.
        cab.write(5, 2, QString(79, QLatin1Char('-')));
        return PrimeiraLinha;
    }, UltimaLinha);
    listar(quadro, proximo, 79, [](print::ReportLine l, const UsuarioImpresso &u) {
        l.write(2, u.usuario);
        l.write(20, u.registro);
        l.write(31, u.ativo);
        l.write(37, u.nome);
    });
}

print::ReportSettings ConfiguracaoDoRelatorioCompleto()
{
    return configuracao(132, 12, true);
}

void ComporRelatorioCompleto(print::TextReport &r, const ProximoUsuario &proximo, const QDate &hoje,
                             const QString &empresa)
{
    const QString regua(130, QLatin1Char('-'));
    const QString data = hoje.toString(L("dd/MM/yyyy"));
    print::ReportFrame quadro(r, [&](print::TextReport &cab, int pagina) {
        cab.write(1, 2, regua);
        cab.write(2, 2, L("DATA: ") + data);
        if (!empresa.isEmpty())
            cab.write(2, 20, L("EMPRESA ") + empresa.left(10), print::Bold);
        cab.write(2, 52, u"RELATORIO DE USUARIOS - COMPLETO", print::Bold);
        cab.write(2, 122, L("PAGINA:") + print::pageNumberText(pagina));
        cab.write(3, 2, regua);
        cab.write(4, 2, u"REGISTRO  ATV  USUARIO                       ENDERECO                            BAIRRO"
                        u"            CIDADE      UF CEP      PAGINA.");
        cab.write(5, 2, regua);
        return PrimeiraLinha;
    }, UltimaLinha);
    // The cuts keep each text out of the next column: a name of 28 characters from column 17 ends
    // at 44, before the address at 47, and the address ends at 81, before the district at 83. The
    // last field ends at 131, as the ruler does. Moving a column means checking the cut before it
    // and the heading text above.
    listar(quadro, proximo, 130, [](print::ReportLine l, const UsuarioImpresso &u) {
        l.write(2, u.registro);
        l.write(12, u.ativo);
        l.write(17, u.nome.left(28));
        l.write(47, u.endereco.left(35));
        l.write(83, u.bairro.left(15));
        l.write(101, u.cidade.left(11));
        l.write(113, u.uf);
        l.write(116, u.cep.left(8));
        l.write(125, u.pagina.left(7));
    });
}

// The returned function keeps a reference to the statement, so the statement must outlive it and
// be executed before the first call. At the end of the rows it returns false and leaves u as it
// was.
ProximoUsuario UsuariosDoComando(db::Comando &c)
{
    return [&c](UsuarioImpresso &u) {
        if (!c.proxima())
            return false;
        // The values are matched to the members by position, so this order must follow the
        // declaration of UsuarioImpresso.
        u = {c.texto(L("Usuario")),  c.texto(L("Registro")), c.texto(L("Ativo")),  c.texto(L("Nome")),
             c.texto(L("Endereco")), c.texto(L("Bairro")),   c.texto(L("Cidade")), c.texto(L("Uf")),
             c.texto(L("Cep")),      c.texto(L("Pagina"))};
        return true;
    };
}

bool ImprimirUsuarios(Sessao &sessao, ImpressaoDeUsuarios qual, const db::ConsultaPaginada &consulta, int desde,
                      const QString &empresa)
{
    // The date is read once, so all page headings carry the same day even if midnight passes
    // during the print.
    const QDate hoje = sessao.relogio().hoje();
    const bool lista = qual == ImpressaoDeUsuarios::Lista;
    return print::printReport(
        sessao.impressao(), lista ? ConfiguracaoDaListaDeUsuarios() : ConfiguracaoDoRelatorioCompleto(),
        [&](print::TextReport &relatorio) {
            // The statement is created inside the callback and lives until composing ends. A
            // negative row number, as when a list has no current row, starts the print at row 0.
            db::Comando c(sessao.banco(), SqlDaLista(consulta, qMax(0, desde)));
            for (const auto &[nome, valor] : consulta.parametros)
                c.bind(nome, valor);
            c.executar();
            const ProximoUsuario proximo = UsuariosDoComando(c);
            if (lista)
                ComporListaDeUsuarios(relatorio, proximo, hoje, empresa);
            else
                ComporRelatorioCompleto(relatorio, proximo, hoje, empresa);
        });
}

}  // namespace ktrm
