#include "fichas_por_situacao.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/textos.h"

namespace ktrm {

namespace {

// "Empty" as every report tests it: NULL, "" and blanks alike. Written the
// way the catalogue's statistics ST_Movimento_Situacao name the columns, so
// PostgreSQL estimates these conditions from them.
QString vazio(const char *coluna, bool preenchido = false)
{
    return QStringLiteral("COALESCE(TRIM(M.%1), '') %2 ''")
        .arg(QLatin1String(coluna), QLatin1String(preenchido ? "<>" : "="));
}

QString condicaoDaSituacao(SituacaoDaFicha situacao)
{
    // Awaiting and shipped start from the undelivered records; pending from
    // the retained ones, so neither reads the delivered history.
    switch (situacao) {
    case SituacaoDaFicha::AguardandoEmbarque:
    case SituacaoDaFicha::Previsao:
        return QStringLiteral("M.Entrega IS NULL AND ") + vazio("RelacaoEntrega") + QStringLiteral(" AND ")
               + vazio("OcorrenciaPendente");
    case SituacaoDaFicha::Embarcada:
        return QStringLiteral("M.Entrega IS NULL AND ") + vazio("RelacaoEntrega", true) + QStringLiteral(" AND ")
               + vazio("OcorrenciaPendente");
    case SituacaoDaFicha::ComOcorrencia:
        return QStringLiteral("M.OcorrenciaPendente > '' AND TRIM(M.OcorrenciaPendente) <> ''");
    case SituacaoDaFicha::Atrasada:
    case SituacaoDaFicha::AtrasadaPorPagina:
        return condicaoDaSituacao(SituacaoDaFicha::AguardandoEmbarque) + QStringLiteral(" AND M.DataEntregaFinal < :Hoje");
    }
    return {};
}

// A column of the statement and the field it fills: a text, or a date.
struct Campo {
    QString expressao;
    QString FichaDoRelatorio::*texto = nullptr;
    QDateTime FichaDoRelatorio::*data = nullptr;
};

// The sort keys, read as the columns they sort (one value each in the
// engine's sort, not two). COALESCE puts a missing name first on both
// engines; a page that is NULL, empty or blank is one group, first, and in
// byte order the pages that share their first three characters (a group)
// stay together.
const QString RazaoSocial = QStringLiteral("COALESCE(E.RazaoSocial, '')");
const QString Nome = QStringLiteral("COALESCE(U.Nome, '')");
QString pagina(const db::Dialeto &dialeto)
{
    return dialeto.emOrdemBinaria(QStringLiteral("COALESCE(RTRIM(U.Pagina), '')"));
}

// Only what each report prints or groups by: every column read is a value
// the driver converts, row after row.
QList<Campo> camposDaSituacao(const db::Dialeto &dialeto, SituacaoDaFicha situacao)
{
    using F = FichaDoRelatorio;
    const auto data = [&](const char *coluna, QDateTime F::*campo) {
        return Campo{dialeto.dataHoraComoTexto(QLatin1String(coluna)), nullptr, campo};
    };
    QList<Campo> campos{{QStringLiteral("M.Controle"), &F::controle},
                        {QStringLiteral("M.MesReferencia"), &F::mesReferencia},
                        {QStringLiteral("M.Ordem"), &F::ordem},
                        data("M.DataEntregaInicial", &F::dataEntregaInicial),
                        data("M.DataEntregaFinal", &F::dataEntregaFinal),
                        {Nome, &F::nome}};
    if (situacao == SituacaoDaFicha::AtrasadaPorPagina)
        return campos << Campo{pagina(dialeto), &F::pagina}
                      << Campo{QStringLiteral("M.CodigoDoPeriodo"), &F::codigoDoPeriodo}
                      << Campo{QStringLiteral("E.Fantasia"), &F::fantasia};
    campos << Campo{QStringLiteral("M.Empresa"), &F::empresa} << Campo{RazaoSocial, &F::razaoSocial};
    switch (situacao) {
    case SituacaoDaFicha::Embarcada:
        campos << Campo{QStringLiteral("M.CodigoDoPeriodo"), &F::codigoDoPeriodo}
               << Campo{QStringLiteral("M.RelacaoEntrega"), &F::relacaoEntrega};
        break;
    case SituacaoDaFicha::ComOcorrencia:
        // Of several retaining occurrences of a record, the latest one's
        // type: a look into the record's few occurrences through their index.
        campos << Campo{QStringLiteral("U.Pagina"), &F::pagina}
               << Campo{QStringLiteral("(SELECT O.Ocorrencia FROM MovimentoOcorrencia O WHERE O.Controle = M.Controle "
                                       "AND O.Situacao = 'Ficha Retida' ORDER BY O.Codigo DESC LIMIT 1)"),
                        &F::ocorrencia};
        break;
    default:
        campos << Campo{QStringLiteral("U.Pagina"), &F::pagina}
               << Campo{QStringLiteral("M.CodigoDoPeriodo"), &F::codigoDoPeriodo}
               << Campo{QStringLiteral("M.Romaneio"), &F::romaneio};
        break;
    }
    return campos;
}

// The state "awaiting shipment" as the index IX_Movimento_AguardandoPrazo
// holds it, word for word, so the forecast reaches it (the same records as
// condicaoDaSituacao's).
const QString AguardandoPeloPrazo = QStringLiteral(
    "M.Entrega IS NULL AND TRIM(COALESCE(M.RelacaoEntrega, '')) = '' AND TRIM(COALESCE(M.OcorrenciaPendente, '')) = ''");

// The forecast reads only what it prints: the records due in the window,
// and for each company with records awaiting shipment but none due a row
// of its own. Reading and sorting every record awaiting shipment to print a
// few cost tens of times the window's own. The company rows carry only the
// company, so the pages' test neither counts nor prints them.
ConsultaDeRelatorio consultaDaPrevisao(const db::Dialeto &dialeto, const SelecaoDeFichas &selecao)
{
    const QList<Campo> campos = camposDaSituacao(dialeto, SituacaoDaFicha::Previsao);
    QStringList colunas, daEmpresa;
    int razaoSocial = 0, empresa = 0, nome = 0, controle = 0;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        const Campo &c = campos.at(i);
        colunas << c.expressao;
        const int posicao = int(i) + 1;
        if (c.texto == &FichaDoRelatorio::razaoSocial) {
            razaoSocial = posicao;
            daEmpresa << c.expressao;
        } else if (c.texto == &FichaDoRelatorio::empresa) {
            empresa = posicao;
            daEmpresa << QStringLiteral("E.Empresa");
        } else {
            if (c.texto == &FichaDoRelatorio::nome)
                nome = posicao;
            else if (c.texto == &FichaDoRelatorio::controle)
                controle = posicao;
            daEmpresa << QStringLiteral("NULL");
        }
    }
    const QString &aguardando = AguardandoPeloPrazo;
    // Each part binds values of its own: a name given twice is not bound
    // alike by every driver.
    const auto naJanela = [](const char *de, const char *ate) {
        return QStringLiteral(" AND M.DataEntregaFinal >= :%1 AND M.DataEntregaFinal < :%2")
            .arg(QLatin1String(de), QLatin1String(ate));
    };
    // Each company's two probes (a record awaiting shipment, one due) are
    // written as values, not EXISTS: each engine then looks into the index
    // company by company and stops at the first record, where a semi-join
    // collected every record awaiting shipment first. As the records' join
    // reads them, a record whose employee is missing gives no head alone.
    const auto daMesmaEmpresa = [&](const QString &mais) {
        return QStringLiteral("(SELECT 1 FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                              "WHERE M.Empresa = E.Empresa AND ")
               + aguardando + mais + QStringLiteral(" LIMIT 1)");
    };
    QString sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                   "JOIN Empresa E ON E.Empresa = M.Empresa WHERE ")
                  + aguardando + naJanela("De", "AteSeguinte");
    if (selecao.empresa)
        sql += QStringLiteral(" AND M.Empresa = :Empresa");
    sql += QStringLiteral(" UNION ALL SELECT ") + daEmpresa.join(QStringLiteral(", "))
           + QStringLiteral(" FROM Empresa E WHERE ");
    if (selecao.empresa)
        sql += QStringLiteral("E.Empresa = :EmpresaSemPrazo AND ");
    sql += daMesmaEmpresa({}) + QStringLiteral(" IS NOT NULL AND ")
           + daMesmaEmpresa(naJanela("DeSemPrazo", "AteSeguinteSemPrazo")) + QStringLiteral(" IS NULL");
    sql += QStringLiteral(" ORDER BY %1, %2, %3, %4").arg(razaoSocial).arg(empresa).arg(nome).arg(controle);

    const QDateTime de(selecao.hoje, QTime(0, 0));
    const QDateTime ateSeguinte(selecao.hoje.addDays(*selecao.dias + 1), QTime(0, 0));
    ConsultaDeRelatorio consulta{sql, {{QStringLiteral("De"), de}, {QStringLiteral("AteSeguinte"), ateSeguinte}}};
    if (selecao.empresa) {
        consulta.parametros.append({QStringLiteral("Empresa"), *selecao.empresa});
        consulta.parametros.append({QStringLiteral("EmpresaSemPrazo"), *selecao.empresa});
    }
    consulta.parametros.append({QStringLiteral("DeSemPrazo"), de});
    consulta.parametros.append({QStringLiteral("AteSeguinteSemPrazo"), ateSeguinte});
    return consulta;
}

}  // namespace

ConsultaDeRelatorio ConsultaDeFichasPorSituacao(const db::Dialeto &dialeto, const SelecaoDeFichas &selecao)
{
    if (selecao.situacao == SituacaoDaFicha::Previsao && selecao.dias)
        return consultaDaPrevisao(dialeto, selecao);
    QStringList colunas;
    for (const Campo &c : camposDaSituacao(dialeto, selecao.situacao))
        colunas << c.expressao;
    QString sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                   "JOIN Empresa E ON E.Empresa = M.Empresa");
    sql += QStringLiteral(" WHERE ") + condicaoDaSituacao(selecao.situacao);
    if (selecao.empresa)
        sql += QStringLiteral(" AND M.Empresa = :Empresa");
    if (selecao.inicio && selecao.fim)
        sql += QStringLiteral(" AND M.DataEntregaInicial >= :Inicio AND M.DataEntregaFinal < :FimSeguinte");
    if (selecao.pagina)
        sql += QStringLiteral(" AND ") + db::condicaoComecaCom(QStringLiteral("U.Pagina"), QStringLiteral("Pagina"));
    // The company code after its name keeps two companies of one name apart.
    if (selecao.situacao == SituacaoDaFicha::AtrasadaPorPagina)
        sql += QStringLiteral(" ORDER BY %1, %2, M.Controle").arg(pagina(dialeto), Nome);
    else
        sql += QStringLiteral(" ORDER BY %1, M.Empresa, %2, M.Controle").arg(RazaoSocial, Nome);

    ConsultaDeRelatorio consulta{sql, {}};
    if (selecao.empresa)
        consulta.parametros.append({QStringLiteral("Empresa"), *selecao.empresa});
    if (selecao.inicio && selecao.fim) {
        consulta.parametros.append({QStringLiteral("Inicio"), QDateTime(*selecao.inicio, QTime(0, 0))});
        consulta.parametros.append({QStringLiteral("FimSeguinte"), QDateTime(selecao.fim->addDays(1), QTime(0, 0))});
    }
    if (selecao.pagina)
        consulta.parametros.append({QStringLiteral("Pagina"), db::padraoQueComecaCom(*selecao.pagina)});
    // "Fichas com Atraso" starts the second day after the last delivery day,
    // the by-page report the first.
    if (selecao.situacao == SituacaoDaFicha::Atrasada)
        consulta.parametros.append({QStringLiteral("Hoje"), QDateTime(selecao.hoje.addDays(-1), QTime(0, 0))});
    if (selecao.situacao == SituacaoDaFicha::AtrasadaPorPagina)
        consulta.parametros.append({QStringLiteral("Hoje"), QDateTime(selecao.hoje, QTime(0, 0))});
    return consulta;
}

struct LeitorDeFichas::CamposDoLeitor {
    QList<Campo> lista;
};

LeitorDeFichas::LeitorDeFichas(db::Banco &banco, const SelecaoDeFichas &selecao)
    : linhas_(banco, ConsultaDeFichasPorSituacao(banco.dialeto(), selecao))
    , campos_(std::make_unique<CamposDoLeitor>(CamposDoLeitor{camposDaSituacao(banco.dialeto(), selecao.situacao)}))
{
}

LeitorDeFichas::~LeitorDeFichas() = default;

bool LeitorDeFichas::proxima(FichaDoRelatorio &f)
{
    const db::Comando *linha = linhas_.proxima();
    if (!linha)
        return false;
    const db::Comando &c = *linha;
    int i = 0;
    for (const Campo &campo : campos_->lista) {
        if (campo.texto)
            f.*campo.texto = c.texto(i);
        else
            f.*campo.data = db::comoDataHora(c.valor(i));
        ++i;
    }
    return true;
}

QList<FichaDoRelatorio> CarregarFichasPorSituacao(db::Banco &banco, const SelecaoDeFichas &selecao)
{
    LeitorDeFichas leitor(banco, selecao);
    QList<FichaDoRelatorio> fichas;
    FichaDoRelatorio f;
    while (leitor.proxima(f))
        fichas.append(f);
    return fichas;
}

}  // namespace ktrm
