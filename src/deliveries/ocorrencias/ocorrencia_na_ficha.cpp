/*
 * Writes an occurrence on a delivery record together with its history, event line, e-mail queue
 * row and returned basket. LancarOcorrencia leads: it locks the series rows, then the list's head,
 * then the record, checks the record under those locks, and only then writes. A retaining type
 * gets a numbered occurrence with its own lines and marks the record as pending; another type
 * leaves its text in the record's history. LancarOcorrencia opens no transaction, so its caller
 * must hold one, while GravarEnvioEmail opens one when none is active.
 */
#include "ocorrencia_na_ficha.h"

#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/modelo_de_linhas.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

// The queue's numbers are the table's highest plus one; this series row is
// only their lock, taken first like every series row.
const Serie FilaDeEmail{QStringLiteral("ENVIOEMAILOCORRENCIA"), 12, QStringLiteral("000000000001")};

QDateTime semHora(const QDate &dia) { return QDateTime(dia, QTime(0, 0)); }

std::optional<FichaTravada> lerFicha(db::Banco &banco, const QString &controle, bool travar)
{
    // With travar set, the dialect's locking clause is added and the row stays locked until the
    // transaction ends.
    db::Comando c(banco, QStringLiteral("SELECT Empresa, CodigoDoPeriodo, SerieRelacaoEntrega, RelacaoEntrega, Entrega "
                                        "FROM Movimento WHERE Controle = :c")
                             + (travar ? banco.dialeto().paraAtualizar() : QString()));
    c.bind(QStringLiteral("c"), controle);
    if (!c.primeira())
        return std::nullopt;
    // Series and number are trimmed so that a column of blanks counts as no list. The record
    // counts as delivered as soon as Entrega holds a value. mesmaRelacao is not filled here;
    // TravarFichaESuaRelacao sets it.
    return FichaTravada{c.texto(0), c.texto(1), c.texto(2).trimmed(), c.texto(3).trimmed(), !c.valor(4).isNull()};
}

void atualizarFicha(db::Banco &banco, const QString &controle, const QString &atribuicao)
{
    // The assignment becomes part of the statement's text, so it must stay a fixed literal, as in
    // the calls below; values from outside have to be bound, like the record's number.
    db::Comando c(banco, QStringLiteral("UPDATE Movimento SET %1 WHERE Controle = :c").arg(atribuicao));
    c.bind(QStringLiteral("c"), controle).executar();
}

// At most one returned basket per record and list: the key refuses a second
// row, so two occurrences at once cannot both insert one.
void gravarRetorno(db::Banco &banco, const QuemLanca &quem, const QString &controle, const FichaTravada &ficha,
                   const QString &tipo, const QString &ocorrencia)
{
    // The row is built from the record itself. The left join keeps it when the period has no
    // EmpresaPeriodo row, and CodigoDaCesta is then null.
    db::Comando c(banco,
                  QStringLiteral("INSERT INTO Retorno (Controle, SerieRelacaoDeEntrega, RelacaoDeEntrega, TipoDeOcorrencia, "
                                 "Ocorrencia, Login_Ocorrencia, CodigoDaCesta, CodigoDoPeriodo, Empresa) "
                                 "SELECT M.Controle, :s, :n, :t, :o, :Login_Ocorrencia, P.CodigoDaCesta, M.CodigoDoPeriodo, M.Empresa "
                                 "FROM Movimento M LEFT JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                 "WHERE M.Controle = :c "
                                 "ON CONFLICT (Controle, SerieRelacaoDeEntrega, RelacaoDeEntrega) DO NOTHING"),
                  QStringLiteral("Retorno"));
    c.bind(QStringLiteral("s"), ficha.serie)
        .bind(QStringLiteral("n"), ficha.numero)
        .bind(QStringLiteral("t"), tipo)
        .bind(QStringLiteral("o"), ocorrencia)
        .bind(QStringLiteral("Login_Ocorrencia"), quem.nome)
        .bind(QStringLiteral("c"), controle)
        .executar();
}

}  // namespace

// An empty number means the record is on no list, and the series is then left as read. With no
// series and number "15" the result is "ENT" and "15".
Relacao FichaTravada::relacao() const
{
    // A list number with no series is an "ENT" list.
    return {serie.isEmpty() && !numero.isEmpty() ? QStringLiteral("ENT") : serie, numero};
}

std::optional<FichaTravada> TravarFichaESuaRelacao(db::Banco &banco, const QString &controle)
{
    // The list's head must be locked before the record, but only the record tells which list it is
    // on. This first read takes no lock and serves to find the list.
    const auto lida = lerFicha(banco, controle, false);
    if (!lida)
        return std::nullopt;
    // A record on no list has no head to lock.
    if (!lida->numero.isEmpty())
        TravarCabecaDaRelacao(banco, lida->relacao());
    // The second read, under lock, is the one to trust: the record may have been moved or deleted
    // since the first. If it went from list 10 to list 11 in between, the head of 10 is locked and
    // mesmaRelacao becomes false, so the caller can refuse.
    auto ficha = lerFicha(banco, controle, true);
    if (ficha)
        ficha->mesmaRelacao = ficha->serie == lida->serie && ficha->numero == lida->numero;
    return ficha;
}

void CarregarTiposDeOcorrencia(db::Banco &banco, db::ModeloDeLinhas &modelo)
{
    db::Comando c(banco, QStringLiteral("SELECT Ocorrencia, PagaEntrega, ReterFicha, Estornar, EnviaEmail, Descricao "
                                        "FROM Ocorrencia ORDER BY Ocorrencia"));
    modelo.carregar(c);
}

QList<db::ColunaDoModelo> ColunasDosTiposDeOcorrencia()
{
    // The recording window looks values up by these column names, so a name changed here must be
    // changed there and in the query too.
    return {{QStringLiteral("Ocorrencia"), QStringLiteral("Codigo")},
            {QStringLiteral("PagaEntrega"), QStringLiteral("Pagar entrega")},
            {QStringLiteral("ReterFicha"), QStringLiteral("Reter Ficha")},
            {QStringLiteral("Estornar")},
            {QStringLiteral("EnviaEmail"), QStringLiteral("e-mail")},
            {QStringLiteral("Descricao")}};
}

std::optional<TipoDeOcorrencia> LerTipoDeOcorrencia(db::Banco &banco, const QString &codigo)
{
    db::Comando c(banco, QStringLiteral("SELECT Ocorrencia, Descricao, ReterFicha, Estornar, EnviaEmail FROM Ocorrencia "
                                        "WHERE Ocorrencia = :o"));
    c.bind(QStringLiteral("o"), codigo);
    if (!c.primeira())
        return std::nullopt;
    // Filled by position: the columns selected must stay in the order of the struct's fields.
    return TipoDeOcorrencia{c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4)};
}

QString GravarHistorico(db::Banco &banco, const QString &controle, const QDateTime &data, const QStringList &linhas)
{
    // The lock on the record keeps two sessions from reading the same highest line and writing the
    // same numbers. It holds only inside a transaction, so the caller must have one open. Taking
    // it again in a transaction that already has it does no harm.
    db::Comando trava(banco, QStringLiteral("SELECT Controle FROM Movimento WHERE Controle = :c")
                                 + banco.dialeto().paraAtualizar());
    trava.bind(QStringLiteral("c"), controle).executar();
    db::Comando maior(banco, QStringLiteral("SELECT MAX(Linha) FROM MovimentoHistorico WHERE Controle = :c"));
    maior.bind(QStringLiteral("c"), controle);
    // MAX over no rows still returns one row, holding null, so a record without history gives
    // empty text here.
    const QString ultima = maior.primeira() ? maior.texto(0).trimmed() : QString();
    const QString primeira = IncrementaComZeros(ultima, 1, 3);
    // The lines follow on from the first number: with "007" as the last line, three texts are
    // stored as 008, 009 and 010, and "008" is returned.
    qint64 linha = primeira.toLongLong();
    db::Comando inserir(banco, QStringLiteral("INSERT INTO MovimentoHistorico (Controle, Linha, Data, Historico) "
                                              "VALUES (:Controle, :Linha, :Data, :Historico)"),
                        QStringLiteral("MovimentoHistorico"));
    for (const QString &texto : linhas)
        inserir.bind(QStringLiteral("Controle"), controle)
            .bind(QStringLiteral("Linha"), ZerosAEsquerda(linha++, 3))
            .bind(QStringLiteral("Data"), data)
            .bind(QStringLiteral("Historico"), texto)
            .executar();
    return primeira;
}

QString GravarEnvioEmail(db::Banco &banco, const QString &controle, const QString &ocorrencia)
{
    // The queue's lock has to last until the new row is committed, or another session could
    // compute the same number. Inside a caller's transaction that is already so, and the commit is
    // left to the caller; otherwise one is opened here.
    std::optional<db::Transacao> propria;
    if (!banco.emTransacao())
        propria.emplace(banco);
    BloquearSerie(banco, FilaDeEmail);
    db::Comando maior(banco, QStringLiteral("SELECT MAX(Sequencial) FROM EnvioEmailOcorrencia"));
    const QString ultimo = maior.primeira() ? maior.texto(0).trimmed() : QString();
    // An empty queue starts at the series' first number, "000000000001"; after "000000000041"
    // comes "000000000042".
    const QString sequencial = ultimo.isEmpty() ? FilaDeEmail.primeiro : IncrementaComZeros(ultimo, 1, 12);
    db::Comando c(banco, QStringLiteral("INSERT INTO EnvioEmailOcorrencia (Sequencial, Ficha, Ocorrencia) "
                                        "VALUES (:s, :f, :o)"),
                  QStringLiteral("EnvioEmailOcorrencia"));
    c.bind(QStringLiteral("s"), sequencial).bind(QStringLiteral("f"), controle).bind(QStringLiteral("o"), ocorrencia).executar();
    if (propria)
        propria->confirmar();
    return sequencial;
}

std::optional<QString> LancarOcorrencia(db::Banco &banco, const QuemLanca &quem, const PedidoDeOcorrencia &p)
{
    const TipoDeOcorrencia &tipo = p.tipo;
    // Series rows first in the lock order: the queue's, then the occurrence number.
    if (tipo.avisa())
        BloquearSerie(banco, FilaDeEmail);
    // Filled exactly when the type retains the record, so from here on its presence chooses
    // between the two ways of writing.
    std::optional<QString> codigo;
    if (tipo.retem())
        codigo = ProximoNumero(banco, series::OcorrenciaFicha);

    // A record moved meanwhile is never written under the old list.
    const auto ficha = TravarFichaESuaRelacao(banco, p.controle);
    // These refusals come before the inserts. The locks already taken are left for the caller's
    // transaction to release.
    if (!ficha)
        throw Recusa(MensagemFichaNaoEncontradaOcorrencia);
    if (!ficha->mesmaRelacao)
        throw Recusa(MensagemOcorrenciaNaoIncluida);
    const Relacao relacao = ficha->relacao();
    const bool naLista = !relacao.numero.isEmpty();
    // Tested under the record's lock, so a delivery committed since the window loaded the record
    // is noticed here.
    if (ficha->entregue)
        throw Recusa(MensagemFichaEntregue);
    bool impresso = false;
    if (naLista) {
        db::Comando c(banco, QStringLiteral("SELECT Impresso FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = :s "
                                            "AND RelacaoEntrega = :n"));
        c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero);
        // A list whose head row is not found counts as not printed.
        impresso = c.primeira() && c.texto(0).trimmed() == QLatin1String("SIM");
    }

    // Queued only after the checks, so a refused occurrence sends nothing. The queue's lock was
    // taken at the start to keep the lock order, and GravarEnvioEmail merely takes it again.
    if (tipo.avisa())
        GravarEnvioEmail(banco, p.controle, tipo.ocorrencia);
    if (codigo) {
        if (!p.manterRe)
            atualizarFicha(banco, p.controle, QStringLiteral("Re = NULL"));
        RegistrarOcorrenciaFicha(banco, p.controle, evento::OcorrenciaGerada + tipo.descricao, quem.login);
        db::Comando o(banco, QStringLiteral("INSERT INTO MovimentoOcorrencia (Codigo, Controle, Ocorrencia, Situacao, Data) "
                                            "VALUES (:k, :c, :o, 'Ficha Retida', :d)"),
                      QStringLiteral("MovimentoOcorrencia"));
        o.bind(QStringLiteral("k"), *codigo)
            .bind(QStringLiteral("c"), p.controle)
            .bind(QStringLiteral("o"), tipo.ocorrencia)
            .bind(QStringLiteral("d"), semHora(quem.hoje))
            .executar();
        db::Comando d(banco, QStringLiteral("INSERT INTO MovimentoOcorrenciaDescricao (Codigo, Linha, Descricao) "
                                            "VALUES (:Codigo, :Linha, :Descricao)"),
                      QStringLiteral("MovimentoOcorrenciaDescricao"));
        QStringList linhas{QStringLiteral("Lancado por: ") + quem.nome};
        linhas += p.linhas;
        for (qsizetype i = 0; i < linhas.size(); ++i)
            d.bind(QStringLiteral("Codigo"), *codigo)
                .bind(QStringLiteral("Linha"), ZerosAEsquerda(i, 3))
                .bind(QStringLiteral("Descricao"), linhas[i])
                .executar();
        // Marks the record as held. The release and deletion rules clear the mark once no other
        // occurrence still retains the record.
        atualizarFicha(banco, p.controle, QStringLiteral("OcorrenciaPendente = 'SIM'"));
    } else {
        RegistrarOcorrenciaFicha(banco, p.controle, p.eventoLivre + tipo.descricao, quem.login);
        if (!p.manterRe)
            atualizarFicha(banco, p.controle, QStringLiteral("Re = NULL"));
        // This kind gets no MovimentoOcorrencia row, so the type, the list and the user's name go
        // into the history as two heading lines above the operator's text. Two memo lines make
        // four history rows.
        QStringList linhas{QStringLiteral("Ocorrencia     : ") + tipo.ocorrencia + QLatin1Char(' ') + tipo.descricao,
                           QStringLiteral("Relacao Entrega: ") + relacao.numero + QStringLiteral("  Lancado por: ") + quem.nome};
        linhas += p.linhas;
        GravarHistorico(banco, p.controle, quem.dataDoServidor, linhas);
        atualizarFicha(banco, p.controle, QStringLiteral("OcorrenciaLivre = 'SIM'"));
    }
    // A basket comes back only from a printed list, which also implies that the record is on one.
    // Without an occurrence number the row carries twelve zeros in its place.
    if (impresso && tipo.devolve())
        gravarRetorno(banco, quem, p.controle, *ficha, tipo.ocorrencia,
                      codigo.value_or(QStringLiteral("000000000000")));
    return codigo;
}

void BloquearSeriesDaOcorrencia(db::Banco &banco, const TipoDeOcorrencia &tipo)
{
    // The same rows in the same order as LancarOcorrencia takes them. The two must be changed
    // together, since sessions locking them in different orders could block each other.
    if (tipo.avisa())
        BloquearSerie(banco, FilaDeEmail);
    if (tipo.retem())
        BloquearSerie(banco, series::OcorrenciaFicha);
}

}  // namespace ktrm
