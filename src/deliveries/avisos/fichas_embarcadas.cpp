/*
 * Selects the shipped records for the report and turns each row into a FichaEmbarcada. The
 * statement and its parameters are built by two separate functions that test the same conditions,
 * so a change to a filter has to be made in both. LeitorDeFichasEmbarcadas runs the pair and steps
 * through the rows, and the list loader is a loop over that reader. The search for drivers by the
 * start of their name stands apart from this.
 */
#include "fichas_embarcadas.h"

#include "platform/db/banco.h"
#include "platform/db/textos.h"

namespace ktrm {

QString ConsultaDeFichasEmbarcadas(const SelecaoDeFichasEmbarcadas &selecao)
{
    using L = LayoutDeFichasEmbarcadas;
    // The column order is a contract with proxima(), which reads positions 0 to 13. A record must
    // have its delivery list to appear, while a missing user, company or vehicle leaves those
    // columns NULL and keeps the record.
    QString sql = QStringLiteral(
        "SELECT M.Controle, M.Empresa, E.RazaoSocial, U.Nome, U.Pagina, M.MesReferencia, M.Entrega, "
        "M.DataEntregaInicial, M.DataEntregaFinal, M.SerieRelacaoEntrega, M.RelacaoEntrega, "
        "V.MotCpf, V.MotNome, V.MotFone "
        "FROM Movimento M "
        "JOIN RelacaoDeEntrega R ON R.SerieRelacaoEntrega = M.SerieRelacaoEntrega "
        "AND R.RelacaoEntrega = M.RelacaoEntrega "
        "LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
        "LEFT JOIN Empresa E ON E.Empresa = M.Empresa "
        "LEFT JOIN Veiculo V ON V.Placa = R.Placa "
        // No pending occurrence: NULL, "" or blanks. Most records have none,
        // and the IS NULL lets each engine count them from its statistics.
        "WHERE (M.OcorrenciaPendente IS NULL OR TRIM(M.OcorrenciaPendente) = '')");
    // The client's layout also prints the delivery date, so it keeps the delivered records.
    if (selecao.layout != L::Cliente)
        sql += QStringLiteral(" AND M.Entrega IS NULL");
    // A driver layout ignores `empresa` and a company layout ignores `motCpf`, even when they are
    // set.
    const bool porMotorista = selecao.layout == L::MotoristaRelacao || selecao.layout == L::MotoristaEmpresa;
    if (!porMotorista && selecao.empresa)
        sql += QStringLiteral(" AND M.Empresa = :Empresa");
    if (porMotorista && selecao.motCpf)
        sql += QStringLiteral(" AND COALESCE(V.MotCpf, '') = :MotCpf");
    // Both days are needed; one alone filters nothing. The end is compared with the start of the
    // following day: for 01/03 to 31/03 the limit is before 01/04 00:00, so a window ending on
    // 31/03 at 18:00 counts. One that starts on 28/02 is left out, even if it ends in March.
    if (selecao.inicio && selecao.fim)
        sql += QStringLiteral(" AND M.DataEntregaInicial >= :Inicio AND M.DataEntregaFinal < :FimSeguinte");
    // Every order ends on the record, so equal keys come out the same way on
    // both engines; missing names and drivers sort first as "".
    const QString empresa = QStringLiteral("COALESCE(E.RazaoSocial, ''), M.Empresa");
    const QString relacao = QStringLiteral("M.SerieRelacaoEntrega, M.RelacaoEntrega");
    const QString motorista = QStringLiteral("COALESCE(V.MotCpf, '')");
    const QString nome = QStringLiteral("COALESCE(U.Nome, ''), M.Controle");
    // The report finds its groups by comparing neighbouring records, so the first two keys here
    // must follow the two break levels of the layout. Another order would split one group into
    // several.
    switch (selecao.layout) {
    case L::EmpresaRelacao: sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(empresa, relacao, nome); break;
    case L::EmpresaMotorista: sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(empresa, motorista, nome); break;
    case L::MotoristaRelacao: sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(motorista, relacao, nome); break;
    case L::MotoristaEmpresa: sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(motorista, empresa, nome); break;
    case L::Cliente: sql += QStringLiteral(" ORDER BY ") + nome; break;
    }
    return sql;
}

// Gives a value for each placeholder the statement contains and for no other, by repeating the
// tests of ConsultaDeFichasEmbarcadas.
QList<QPair<QString, QVariant>> ParametrosDeFichasEmbarcadas(const SelecaoDeFichasEmbarcadas &selecao)
{
    using L = LayoutDeFichasEmbarcadas;
    const bool porMotorista = selecao.layout == L::MotoristaRelacao || selecao.layout == L::MotoristaEmpresa;
    QList<QPair<QString, QVariant>> p;
    if (!porMotorista && selecao.empresa)
        p.append({QStringLiteral("Empresa"), *selecao.empresa});
    if (porMotorista && selecao.motCpf)
        p.append({QStringLiteral("MotCpf"), *selecao.motCpf});
    if (selecao.inicio && selecao.fim) {
        p.append({QStringLiteral("Inicio"), QDateTime(*selecao.inicio, QTime(0, 0))});
        // The day after the last one, at midnight, to go with the "<" in the statement.
        p.append({QStringLiteral("FimSeguinte"), QDateTime(selecao.fim->addDays(1), QTime(0, 0))});
    }
    return p;
}

QList<FichaEmbarcada> CarregarFichasEmbarcadas(db::Banco &banco, const SelecaoDeFichasEmbarcadas &selecao)
{
    LeitorDeFichasEmbarcadas leitor(banco, selecao);
    QList<FichaEmbarcada> fichas;
    // One record is reused for all rows: proxima() sets each of its fields, and append() stores a
    // copy.
    FichaEmbarcada f;
    while (leitor.proxima(f))
        fichas.append(f);
    return fichas;
}

LeitorDeFichasEmbarcadas::LeitorDeFichasEmbarcadas(db::Banco &banco, const SelecaoDeFichasEmbarcadas &selecao)
    : linhas_(banco, {ConsultaDeFichasEmbarcadas(selecao), ParametrosDeFichasEmbarcadas(selecao)})
{
}

// After the last row `f` is left as it was, so a caller must look at the result before using it.
bool LeitorDeFichasEmbarcadas::proxima(FichaEmbarcada &f)
{
    const db::Comando *linha = linhas_.proxima();
    if (!linha)
        return false;
    const db::Comando &c = *linha;
    f.controle = c.texto(0);
    f.empresa = c.texto(1);
    f.razaoSocial = c.texto(2);
    f.nome = c.texto(3);
    f.pagina = c.texto(4);
    f.mesReferencia = c.texto(5);
    f.entrega = db::comoData(c.valor(6));
    f.dataEntregaInicial = db::comoData(c.valor(7));
    f.dataEntregaFinal = db::comoData(c.valor(8));
    f.serie = c.texto(9);
    f.relacao = c.texto(10);
    f.motCpf = c.texto(11);
    f.motNome = c.texto(12);
    f.motFone = c.texto(13);
    return true;
}

QList<Motorista> PesquisarMotoristas(db::Banco &banco, const QString &inicioDoNome)
{
    // The same name serves as the column and as the parameter bound below. Placa settles the order
    // between vehicles whose drivers have equal names.
    db::Comando c(banco, QStringLiteral("SELECT MotCpf, MotNome FROM Veiculo WHERE ")
                             + db::condicaoComecaCom(QStringLiteral("MotNome"), QStringLiteral("MotNome"))
                             + QStringLiteral(" ORDER BY MotNome, Placa"));
    c.bind(QStringLiteral("MotNome"), db::padraoQueComecaCom(inicioDoNome.trimmed()));
    c.executar();
    QList<Motorista> r;
    while (c.proxima())
        r.append({c.texto(0), c.texto(1)});
    return r;
}

}  // namespace ktrm
