/*
 * Purges old records company by company in batches, each its own transaction, so a run can be
 * cancelled or cut off and finished by a later one. listarEmpresas() fixes the range and the
 * companies; processar() then notes each company's employees and months in TabelaDeApoio, deletes
 * its records with apagarLote(), and removes employees, periods and the company where nothing uses
 * them with apagarSobras(). The notes go only after that last step, so a later run can find
 * unfinished leftovers. Counts return in ContagemDaLimpeza or inside FalhaNaLimpeza.
 * RecusaDaLimpeza() separately decides whether the login may purge.
 */
#include "limpeza_do_banco.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace ktrm {

namespace {

using Relacao = std::pair<QString, QString>;   // series, number

// ":c0, :c1, ..." for an IN list, bound by ligarLista().
QString lista(int tamanho)
{
    // A size of 3 gives ":c0, :c1, :c2". A size of 0 would give an empty IN list, so callers pass
    // at least one value.
    QStringList nomes;
    for (int i = 0; i < tamanho; ++i)
        nomes << QStringLiteral(":c%1").arg(i);
    return nomes.join(QStringLiteral(", "));
}

void ligarLista(db::Comando &c, const QStringList &valores)
{
    // The numbering must match lista(): valores[0] goes to :c0. The name is bound without its
    // colon.
    for (int i = 0; i < valores.size(); ++i)
        c.bind(QStringLiteral("c%1").arg(i), valores[i]);
}

// What one batch removed: the records' employees and periods become candidates.
struct Lote {
    // The records really locked and deleted, which can be fewer than the batch asked for.
    QStringList fichas;
    QSet<QString> usuarios;
    QSet<QString> periodos;
    // List heads deleted with this batch; relacoesMantidas holds those tried but still open or in
    // use.
    QSet<Relacao> relacoesApagadas;
    QSet<Relacao> relacoesMantidas;
};

// The database steps of one run, all working on the same range of Cadastro. The order of the calls
// is up to processar().
class Execucao {
public:
    // Turns the two dates into a half-open range: from the 1st to the 10th becomes Cadastro >= the
    // 2nd and < the 11th, so the end day counts in full whatever its time. listarEmpresas() shifts
    // the dates the same way, and the two must stay alike.
    Execucao(db::Banco &banco, const QDate &inicio, const QDate &fim)
        : banco_(banco)
        , desde_(inicio.addDays(1))
        , ate_(fim.addDays(1))
    {
    }

    // One transaction: the batch's records with all their rows, and the list
    // heads nothing uses any more. `desfazer`: roll back at the end (finding
    // the record a failing batch stumbled on).
    Lote apagarLote(const QStringList &controles, bool desfazer = false)
    {
        Lote lote;
        // An exception leaves before confirmar(), and processar() then relies on the whole batch
        // still being there.
        db::Transacao transacao(banco_);
        const QString em = lista(controles.size());
        QList<Relacao> relacoes;
        {
            // The lists are collected before anything is deleted, because the rows read here are
            // the only trace of which lists the batch touched. Delivery lists and Romaneio numbers
            // both lead to heads in RelacaoDeEntrega.
            db::Comando c(banco_, QStringLiteral("SELECT SerieRelacaoEntrega, NumeroRelacaoEntrega "
                                                 "FROM RelacaoDeEntregaMovimento WHERE Controle IN (%1) "
                                                 "UNION SELECT SerieRelacaoEntrega, RelacaoEntrega FROM Movimento "
                                                 "WHERE Controle IN (%1) AND RelacaoEntrega IS NOT NULL "
                                                 "UNION SELECT SerieRomaneio, Romaneio FROM Movimento "
                                                 "WHERE Controle IN (%1) AND Romaneio IS NOT NULL")
                                      .arg(em));
            ligarLista(c, controles);
            c.executar();
            while (c.proxima())
                relacoes.append({c.texto(0), c.texto(1)});
        }
        // Sorting gives the heads one locking order on every workstation, and std::unique needs
        // equal pairs side by side.
        std::sort(relacoes.begin(), relacoes.end());
        relacoes.erase(std::unique(relacoes.begin(), relacoes.end()), relacoes.end());
        QList<Relacao> cabecas;
        for (const Relacao &r : relacoes) {
            // Heads are locked before the records, in the same order in each batch. A pair without
            // a head row drops out here and counts neither as deleted nor as kept.
            db::Comando c(banco_, QStringLiteral("SELECT RelacaoEntrega FROM RelacaoDeEntrega "
                                                 "WHERE SerieRelacaoEntrega = :Serie AND RelacaoEntrega = :Numero")
                                      + banco_.dialeto().paraAtualizar());
            c.bind(QStringLiteral("Serie"), r.first).bind(QStringLiteral("Numero"), r.second);
            if (c.primeira())
                cabecas.append(r);
        }
        {
            // Locked by Controle and checked again: another purge may have taken some.
            db::Comando c(banco_, QStringLiteral("SELECT Controle, Usuario, CodigoDoPeriodo FROM Movimento "
                                                 "WHERE Controle IN (%1) AND Cadastro >= :Desde AND Cadastro < :Ate "
                                                 "ORDER BY Controle")
                                          .arg(em)
                                      + banco_.dialeto().paraAtualizar());
            ligarLista(c, controles);
            // The range is tested again under the lock, so a record whose Cadastro has moved out
            // of it since the list was read is left alone.
            c.bind(QStringLiteral("Desde"), desde_).bind(QStringLiteral("Ate"), ate_);
            c.executar();
            while (c.proxima()) {
                lote.fichas << c.texto(0);
                // Records without an employee or period add no candidate for apagarSobras().
                if (!c.texto(1).isEmpty())
                    lote.usuarios.insert(c.texto(1));
                if (!c.texto(2).isEmpty())
                    lote.periodos.insert(c.texto(2));
            }
        }
        // When no record of the batch is left, nothing is deleted and the list heads are not tried
        // either.
        if (!lote.fichas.isEmpty()) {
            const QString fichas = lista(lote.fichas.size());
            // Runs one delete over the locked records and returns the affected rows; %1 in the
            // text becomes the IN list.
            const auto apagar = [&](const QString &sql) {
                db::Comando c(banco_, sql.arg(fichas));
                ligarLista(c, lote.fichas);
                c.executar();
                return c.linhasAfetadas();
            };
            // Dependent rows go first and Movimento last, so no step leaves rows pointing to a
            // deleted record.
            apagar(QStringLiteral("DELETE FROM MovimentoHistorico WHERE Controle IN (%1)"));
            apagar(QStringLiteral("DELETE FROM RelacaoDeEntregaMovimento WHERE Controle IN (%1)"));
            apagar(QStringLiteral("DELETE FROM OcorrenciaFicha WHERE Ficha IN (%1)"));
            // Must run before the delete on MovimentoOcorrencia below, since its subquery finds
            // the codes through those rows.
            apagar(QStringLiteral("DELETE FROM MovimentoOcorrenciaDescricao WHERE Codigo IN "
                                  "(SELECT Codigo FROM MovimentoOcorrencia WHERE Controle IN (%1))"));
            apagar(QStringLiteral("DELETE FROM MovimentoOcorrencia WHERE Controle IN (%1)"));
            // Each locked record must be deleted exactly once. If 50 were locked and 49 go, the
            // exception abandons the whole batch, dependent rows included.
            if (apagar(QStringLiteral("DELETE FROM Movimento WHERE Controle IN (%1)")) != lote.fichas.size())
                throw db::ErroBanco(QStringLiteral("Fichas apagadas por outra estação durante a limpeza."),
                                    db::TipoDeErro::Ocupado);
            // Heads come after the records, because the NOT EXISTS tests must see what remains. A
            // head goes only if it is not 'Aberta', no link or record names it, and no return with
            // 'Nao Estornado' refers to it. COALESCE lets a null Situacao count as not open; a
            // bare comparison with null would keep the head.
            for (const Relacao &r : cabecas) {
                db::Comando c(banco_,
                              QStringLiteral("DELETE FROM RelacaoDeEntrega "
                                             "WHERE SerieRelacaoEntrega = :Serie AND RelacaoEntrega = :Numero "
                                             "AND COALESCE(Situacao, '') <> 'Aberta' "
                                             "AND NOT EXISTS (SELECT 1 FROM RelacaoDeEntregaMovimento L "
                                             "WHERE L.SerieRelacaoEntrega = :Serie1 AND L.NumeroRelacaoEntrega = :Numero1) "
                                             "AND NOT EXISTS (SELECT 1 FROM Movimento M "
                                             "WHERE M.SerieRelacaoEntrega = :Serie2 AND M.RelacaoEntrega = :Numero2) "
                                             "AND NOT EXISTS (SELECT 1 FROM Movimento M "
                                             "WHERE M.SerieRomaneio = :Serie3 AND M.Romaneio = :Numero3) "
                                             "AND NOT EXISTS (SELECT 1 FROM Retorno R "
                                             "WHERE R.SerieRelacaoDeEntrega = :Serie4 AND R.RelacaoDeEntrega = :Numero4 "
                                             "AND R.Situacao = 'Nao Estornado')"));
                // The statement has five pairs of placeholders, Serie and Numero without a suffix
                // and with 1 to 4, and each pair gets the same list.
                for (const QString &sufixo : {QString(), QStringLiteral("1"), QStringLiteral("2"),
                                              QStringLiteral("3"), QStringLiteral("4")})
                    c.bind(QStringLiteral("Serie") + sufixo, r.first).bind(QStringLiteral("Numero") + sufixo, r.second);
                c.executar();
                (c.linhasAfetadas() == 1 ? lote.relacoesApagadas : lote.relacoesMantidas).insert(r);
            }
        }
        // With desfazer the deletes really run, so the same error can show up, and are then taken
        // back.
        if (desfazer)
            transacao.desfazer();
        else
            transacao.confirmar();
        return lote;
    }

    // Employees, periods and the company no longer in use, each kind in its
    // own transactions (never two kinds against the lock order).
    // `passo(feitos, total)` after each transaction: employees, periods and
    // the company, one step each.
    void apagarSobras(const QString &empresa, const QSet<QString> &usuarios, const QSet<QString> &periodos,
                      ContagemDaLimpeza &contagem, const std::function<void(int, int)> &passo = {})
    {
        // The extra step is the company itself: 3 employees and 2 periods make 6 steps.
        const int total = int(usuarios.size() + periodos.size()) + 1;
        int feitos = 0;
        // Counts candidates handled, whether or not they were deleted, so the bar reaches its
        // total even when everything is kept.
        const auto avancar = [&](qsizetype n) {
            feitos += int(n);
            if (passo)
                passo(feitos, total);
        };
        // In one order on every workstation: two purges never wait on each other crosswise.
        QStringList u(usuarios.begin(), usuarios.end());
        u.sort();
        for (qsizetype i = 0; i < u.size(); i += LoteDaLimpeza) {
            db::Transacao transacao(banco_);
            for (const QString &usuario : u.mid(i, LoteDaLimpeza)) {
                // The test for use is part of the delete itself. It looks at Movimento across all
                // companies and dates, so an employee with one remaining record anywhere stays.
                db::Comando c(banco_, QStringLiteral("DELETE FROM Usuario WHERE Usuario = :Usuario AND NOT EXISTS "
                                                     "(SELECT 1 FROM Movimento WHERE Usuario = :Usuario1)"));
                c.bind(QStringLiteral("Usuario"), usuario).bind(QStringLiteral("Usuario1"), usuario).executar();
                contagem.usuarios += c.linhasAfetadas();
            }
            // Committed before the step is reported, since the callback may handle window events
            // and should not do so with locks held.
            transacao.confirmar();
            avancar(u.mid(i, LoteDaLimpeza).size());
        }
        QStringList p(periodos.begin(), periodos.end());
        p.sort();
        for (qsizetype i = 0; i < p.size(); i += LoteDaLimpeza) {
            db::Transacao transacao(banco_);
            for (const QString &periodo : p.mid(i, LoteDaLimpeza)) {
                // A period stays while records, basket confirmations, their protocols or returns
                // still use it. ConfirmacaoCesta is searched by period alone, the others by
                // company and period.
                db::Comando c(banco_,
                              QStringLiteral("DELETE FROM EmpresaPeriodo WHERE CodigoDoPeriodo = :P AND NOT EXISTS "
                                             "(SELECT 1 FROM Movimento WHERE Empresa = :E1 AND CodigoDoPeriodo = :P1) "
                                             "AND NOT EXISTS (SELECT 1 FROM ConfirmacaoCesta WHERE Periodo = :P2) "
                                             "AND NOT EXISTS (SELECT 1 FROM ConfirmacaoCestaProtocolo "
                                             "WHERE Empresa = :E3 AND Periodo = :P3) "
                                             "AND NOT EXISTS (SELECT 1 FROM Retorno WHERE Empresa = :E4 "
                                             "AND CodigoDoPeriodo = :P4)"));
                c.bind(QStringLiteral("P"), periodo);
                // Binds P1 to P4 but only E1, E3 and E4, because the second subquery has no
                // company to bind.
                for (const char *n : {"1", "2", "3", "4"}) {
                    c.bind(QStringLiteral("P") + QLatin1String(n), periodo);
                    if (QLatin1String(n) != QLatin1String("2"))
                        c.bind(QStringLiteral("E") + QLatin1String(n), empresa);
                }
                c.executar();
                // Zero rows can mean in use or already gone; only a period that still exists
                // counts as kept.
                if (c.linhasAfetadas() == 1)
                    ++contagem.periodos;
                else if (existe(QStringLiteral("EmpresaPeriodo"), QStringLiteral("CodigoDoPeriodo"), periodo))
                    ++contagem.periodosMantidos;
            }
            transacao.confirmar();
            avancar(p.mid(i, LoteDaLimpeza).size());
        }
        // The company comes last, once its employees and periods have been dealt with, in a
        // transaction of its own.
        db::Transacao transacao(banco_);
        db::Comando trava(banco_, QStringLiteral("SELECT Empresa FROM Empresa WHERE Empresa = :Empresa")
                                      + banco_.dialeto().paraAtualizar());
        // Locks the company row first. If it no longer exists, neither count changes and the step
        // still counts as done.
        if (trava.bind(QStringLiteral("Empresa"), empresa).primeira()) {
            QString sql = QStringLiteral("DELETE FROM Empresa WHERE Empresa = :Empresa");
            // Adds one NOT EXISTS per table that refers to a company, bound as E0, E1 and so on.
            // Table names cannot be bound, so they go into the text; a new table with an Empresa
            // column belongs in that list, or its rows would not hold the company back.
            const QStringList tabelas = TabelasQueUsamAEmpresa();
            for (int i = 0; i < tabelas.size(); ++i)
                sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 WHERE Empresa = :E%2)").arg(tabelas[i]).arg(i);
            db::Comando c(banco_, sql);
            c.bind(QStringLiteral("Empresa"), empresa);
            for (int i = 0; i < tabelas.size(); ++i)
                c.bind(QStringLiteral("E%1").arg(i), empresa);
            c.executar();
            // No row deleted means some table still uses the company.
            if (c.linhasAfetadas() == 1)
                ++contagem.empresas;
            else
                ++contagem.empresasMantidas;
        }
        transacao.confirmar();
        avancar(1);
    }

    // Written down, committed, before the company's first record goes: a run
    // cut off before the company's leftovers leaves them here for the next.
    void anotar(const QString &empresa)
    {
        // NOT EXISTS skips combinations already noted, so a rerun after an interruption adds only
        // what is new.
        db::Comando c(banco_, QStringLiteral("INSERT INTO TabelaDeApoio (Empresa, MesReferencia, Usuario) "
                                             "SELECT DISTINCT M.Empresa, M.MesReferencia, M.Usuario FROM Movimento M "
                                             "WHERE M.Empresa = :Empresa AND M.Cadastro >= :Desde AND M.Cadastro < :Ate "
                                             "AND NOT EXISTS (SELECT 1 FROM TabelaDeApoio A WHERE A.Empresa = M.Empresa "
                                             "AND A.MesReferencia = M.MesReferencia AND A.Usuario = M.Usuario)"));
        c.bind(QStringLiteral("Empresa"), empresa)
            .bind(QStringLiteral("Desde"), desde_)
            .bind(QStringLiteral("Ate"), ate_)
            .executar();
    }

    // The employees and periods written down for the company, by this run or an interrupted one.
    void anotados(const QString &empresa, QSet<QString> &usuarios, QSet<QString> &periodos)
    {
        // Adds to the sets passed in, which may already hold what the batches found; duplicates
        // merge.
        db::Comando u(banco_, QStringLiteral("SELECT DISTINCT Usuario FROM TabelaDeApoio "
                                             "WHERE Empresa = :Empresa AND Usuario IS NOT NULL"));
        u.bind(QStringLiteral("Empresa"), empresa).executar();
        while (u.proxima())
            usuarios.insert(u.texto(0));
        // The notes hold months, not period codes, so the codes are looked up through the
        // company's EmpresaPeriodo rows. That can bring in periods no purged record used;
        // apagarSobras() tests each one for use before deleting.
        db::Comando p(banco_, QStringLiteral("SELECT DISTINCT P.CodigoDoPeriodo FROM EmpresaPeriodo P "
                                             "JOIN TabelaDeApoio A ON A.Empresa = P.Empresa "
                                             "AND A.MesReferencia = P.MesDeReferencia WHERE P.Empresa = :Empresa"));
        p.bind(QStringLiteral("Empresa"), empresa).executar();
        while (p.proxima())
            periodos.insert(p.texto(0));
    }

    // The company's leftovers are done.
    void esquecer(const QString &empresa)
    {
        // Call only after apagarSobras() has succeeded: without the notes, leftovers of a company
        // with no records in range would not be listed again.
        db::Comando c(banco_, QStringLiteral("DELETE FROM TabelaDeApoio WHERE Empresa = :Empresa"));
        c.bind(QStringLiteral("Empresa"), empresa).executar();
    }

    QStringList fichasDaEmpresa(const QString &empresa)
    {
        // A snapshot taken without locks, so apagarLote() checks each record again. It is empty
        // for a company listed only through its notes. The order by Controle makes the batches
        // move upwards.
        db::Comando c(banco_, QStringLiteral("SELECT Controle FROM Movimento WHERE Empresa = :Empresa "
                                             "AND Cadastro >= :Desde AND Cadastro < :Ate ORDER BY Controle"));
        c.bind(QStringLiteral("Empresa"), empresa)
            .bind(QStringLiteral("Desde"), desde_)
            .bind(QStringLiteral("Ate"), ate_)
            .executar();
        QStringList fichas;
        while (c.proxima())
            fichas << c.texto(0);
        return fichas;
    }

private:
    bool existe(const QString &tabela, const QString &coluna, const QString &valor)
    {
        // Table and column go straight into the SQL, so they must be fixed names from the code;
        // only the value is bound.
        db::Comando c(banco_, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :V").arg(tabela, coluna));
        return c.bind(QStringLiteral("V"), valor).primeira();
    }

    db::Banco &banco_;
    // First moment inside the range; ate_ is the first one outside it.
    QDate desde_;
    QDate ate_;
};

}  // namespace

ContagemDaLimpeza &ContagemDaLimpeza::operator+=(const ContagemDaLimpeza &o)
{
    fichas += o.fichas;
    relacoes += o.relacoes;
    usuarios += o.usuarios;
    periodos += o.periodos;
    empresas += o.empresas;
    relacoesMantidas += o.relacoesMantidas;
    periodosMantidos += o.periodosMantidos;
    empresasMantidas += o.empresasMantidas;
    // Once either side was cancelled, the sum stays cancelled.
    cancelada = cancelada || o.cancelada;
    return *this;
}

// The base class is initialised before the members, so it copies texto before the move empties it.
FalhaNaLimpeza::FalhaNaLimpeza(QString controle, QString texto, ContagemDaLimpeza ate, bool conexaoPerdida)
    : std::runtime_error(texto.toStdString())
    , controle_(std::move(controle))
    , texto_(std::move(texto))
    , contagem_(ate)
    , conexaoPerdida_(conexaoPerdida)
{
}

QString FalhaNaLimpeza::mensagem() const
{
    // No record is at fault when the connection went: say what happened and
    // that a new run finishes the work.
    if (conexaoPerdida_)
        return QStringLiteral("Processo Interrompido: a conexão com o banco de dados foi perdida...\n"
                              "O que já foi apagado está gravado; processe novamente para concluir a limpeza.\n")
               + texto_;
    // An empty controle means the failure came while noting or removing leftovers, where no single
    // record is involved.
    if (controle_.isEmpty())
        return QStringLiteral("Processo Interrompido por Divergência nos Dados...\n") + texto_;
    return QStringLiteral("Processo Interrompido por Divergência nos Dados...\nCONTROLE -> ") + controle_
           + QLatin1Char('\n') + texto_;
}

LimpezaDoBanco::LimpezaDoBanco(db::Banco &banco)
    : banco_(banco)
{
}

bool LimpezaDoBanco::intervaloPermitido(const QDate &fim, const QDate &hojeNoServidor)
{
    // Exactly 730 days is refused and 731 accepted. An invalid server date is refused as well,
    // since daysTo() then gives 0.
    return fim.isValid() && fim.daysTo(hojeNoServidor) > 730;
}

QString LimpezaDoBanco::mensagemDeIntervaloRecusado()
{
    return QStringLiteral("Atenção... Por motivo de segurança, sistema não permite que seja \n"
                          "apagado dados menor que 2 anos, ajuste a data que deseja para dados \n"
                          "maiores que 2 anos e prossiga com a limpeza!");
}

QString LimpezaDoBanco::confirmacao(const QDate &inicio, const QDate &fim)
{
    const auto d = [](const QDate &data) { return data.toString(QStringLiteral("dd/MM/yyyy")); };
    return QStringLiteral("Atenção - Esta opção irá apagar todos os dados do Sistema cujo \n"
                          "a data de movimentação estiver entre ")
           + d(inicio) + QStringLiteral(" e ") + d(fim)
           + QStringLiteral("\ne não tera mais como retornar os dados apagaods, sugiro que antes de continuar,\n"
                            "seja feito um Backup dos dados, para isso entre em contato com o Administrador do\n"
                            "Bacno de Dados SQL Server 2000!\nDeseja Continuar?");
}

QList<EmpresaDaLimpeza> LimpezaDoBanco::listarEmpresas(const QDate &inicio, const QDate &fim)
{
    // Kept for processar(), which purges this range and this list; a new call replaces both.
    inicio_ = inicio;
    fim_ = fim;
    empresas_.clear();
    // Besides the companies with records in the range, those an interrupted
    // run left written down: their records are gone, their leftovers not yet.
    db::Comando c(banco_, QStringLiteral("SELECT DISTINCT Mov.Empresa, Emp.RazaoSocial FROM "
                                         "(SELECT Empresa FROM Movimento WHERE Cadastro >= :Desde AND Cadastro < :Ate "
                                         "UNION SELECT Empresa FROM TabelaDeApoio) Mov "
                                         "LEFT JOIN Empresa Emp ON Emp.Empresa = Mov.Empresa "
                                         "ORDER BY Emp.RazaoSocial, Mov.Empresa"));
    // The same one-day shift as in Execucao, so the list and the purge agree on the range. The
    // left join keeps a company whose own row is already gone, with no name to show.
    c.bind(QStringLiteral("Desde"), inicio.addDays(1)).bind(QStringLiteral("Ate"), fim.addDays(1)).executar();
    while (c.proxima())
        empresas_.append({c.texto(0), c.texto(1)});
    return empresas_;
}

// Works through the list left by listarEmpresas(), one company at a time. The callback may be
// empty; when it returns false, the current batch and the company's leftovers are still finished
// before the run ends.
ContagemDaLimpeza LimpezaDoBanco::processar(const QDate &hojeNoServidor,
                                            const std::function<bool(const ProgressoDaLimpeza &)> &progresso)
{
    ContagemDaLimpeza contagem;
    // Tested again with the date given at run time. The zero counts returned here are not marked
    // as cancelled.
    if (!intervaloPermitido(fim_, hojeNoServidor))
        return contagem;
    Execucao execucao(banco_, inicio_, fim_);
    // Kept for the whole run, because one list can span several batches and companies.
    QSet<Relacao> apagadas, mantidas;
    ProgressoDaLimpeza onde;
    onde.empresas = empresas_.size();
    // Settles the list counts, so it must run before the result is returned or thrown. A list kept
    // in batch 1 because batch 2 still used it, then deleted with batch 2, counts once as deleted
    // and not as kept.
    const auto fechar = [&] {
        for (const Relacao &r : apagadas)
            mantidas.remove(r);
        contagem.relacoes = apagadas.size();
        contagem.relacoesMantidas = mantidas.size();
    };
    for (const EmpresaDaLimpeza &empresa : std::as_const(empresas_)) {
        const QStringList fichas = execucao.fichasDaEmpresa(empresa.empresa);
        QSet<QString> usuarios, periodos;
        try {
            // With no records in range there is nothing new to note; the company is here for notes
            // of an earlier run.
            if (!fichas.isEmpty())
                execucao.anotar(empresa.empresa);
        } catch (const db::ErroBanco &erro) {
            fechar();
            throw FalhaNaLimpeza(QString(), erro.textoDoServidor(), contagem, erro.tipo() == db::TipoDeErro::Conexao);
        }
        onde.fichasDaEmpresa = 0;
        onde.totalDaEmpresa = fichas.size();
        onde.lote = 0;
        // Rounds up: with batches of 50, 101 records give (101 + 49) / 50 = 3, and no records give
        // 0.
        onde.lotes = int((fichas.size() + LoteDaLimpeza - 1) / LoteDaLimpeza);
        onde.sobras = onde.totalDeSobras = 0;
        // A cancel takes effect between batches, never inside one.
        for (qsizetype i = 0; i < fichas.size() && !contagem.cancelada; i += LoteDaLimpeza) {
            const QStringList controles = fichas.mid(i, LoteDaLimpeza);
            Lote lote;
            try {
                lote = execucao.apagarLote(controles);
            } catch (const db::ErroBanco &erro) {
                // The batch is whole again; name the record it failed on,
                // unless the connection went: then no record is at fault.
                const bool conexaoPerdida = erro.tipo() == db::TipoDeErro::Conexao;
                // The first record is the fallback name, for when none of them fails alone, as
                // with a lock that has since been released.
                QString controle = conexaoPerdida ? QString() : controles.first();
                for (qsizetype f = 0; !conexaoPerdida && f < controles.size(); ++f) {
                    try {
                        // Tries each record alone and rolls back, so the search deletes nothing;
                        // the first to fail is the one named.
                        execucao.apagarLote({controles[f]}, true);
                    } catch (const db::ErroBanco &) {
                        controle = controles[f];
                        break;
                    }
                }
                // Earlier batches are committed, so their employees and periods are cleaned up
                // now. The notes stay, as esquecer() is not called, and a second error is dropped
                // so that the first one is reported.
                try {
                    execucao.anotados(empresa.empresa, usuarios, periodos);
                    execucao.apagarSobras(empresa.empresa, usuarios, periodos, contagem);
                } catch (const db::ErroBanco &) {
                    // The rerun finds what stays.
                }
                fechar();
                throw FalhaNaLimpeza(controle, erro.textoDoServidor(), contagem, conexaoPerdida);
            }
            // Counts what was really deleted, while the bar below advances by what was asked for:
            // if another station took 2 of 50, this adds 48 and the bar 50, and so still reaches
            // its total.
            contagem.fichas += lote.fichas.size();
            usuarios.unite(lote.usuarios);
            periodos.unite(lote.periodos);
            apagadas.unite(lote.relacoesApagadas);
            mantidas.unite(lote.relacoesMantidas);
            onde.fichasDaEmpresa += controles.size();
            ++onde.lote;
            if (progresso && !progresso(onde))
                contagem.cancelada = true;
        }
        // Runs after a cancel too. Employees and periods whose records remain are kept by the
        // tests for use, and those records bring them back into the notes on the next run.
        try {
            execucao.anotados(empresa.empresa, usuarios, periodos);
            execucao.apagarSobras(empresa.empresa, usuarios, periodos, contagem, [&](int feitos, int total) {
                onde.sobras = feitos;
                onde.totalDeSobras = total;
                // A cancel here stops the run once this company is done.
                if (progresso && !progresso(onde))
                    contagem.cancelada = true;
            });
            // Last on purpose: if apagarSobras() throws, the notes survive for the next run.
            execucao.esquecer(empresa.empresa);
        } catch (const db::ErroBanco &erro) {
            fechar();
            throw FalhaNaLimpeza(QString(), erro.textoDoServidor(), contagem, erro.tipo() == db::TipoDeErro::Conexao);
        }
        // A cancelled company is not counted as finished, though its leftovers were handled.
        if (contagem.cancelada)
            break;
        ++onde.empresa;
        if (progresso && !progresso(onde))
            contagem.cancelada = true;
        if (contagem.cancelada)
            break;
    }
    fechar();
    return contagem;
}

QStringList LimpezaDoBanco::textoDasContagens(const ContagemDaLimpeza &c)
{
    // The last line joins the three counts of what was kept because something still uses it.
    return {QStringLiteral("Fichas apagadas: %1").arg(c.fichas),
            QStringLiteral("Relações de Entrega apagadas: %1").arg(c.relacoes),
            QStringLiteral("Usuários apagados: %1").arg(c.usuarios),
            QStringLiteral("Períodos apagados: %1").arg(c.periodos),
            QStringLiteral("Empresas apagadas: %1").arg(c.empresas),
            QStringLiteral("Mantidos em uso: %1 relações, %2 períodos, %3 empresas")
                .arg(c.relacoesMantidas)
                .arg(c.periodosMantidos)
                .arg(c.empresasMantidas)};
}

}  // namespace ktrm

#include "configuracao.h"
#include "contexto.h"

namespace ktrm {

// Returns an empty text when the login may purge, otherwise the refusal to show.
QString RecusaDaLimpeza(const Contexto &contexto)
{
    const QString login = contexto.usuario().login.trimmed();
    const QString configurado = contexto.configuracao().valor(QStringLiteral("Seguranca/Administrador")).trimmed();
    bool permitido = false;
    // A configured login decides alone, compared with case, and the user table is not asked.
    // Without one, the login needs "SIM" in its UCS_USERS row.
    if (!configurado.isEmpty()) {
        permitido = login == configurado;
    } else {
        db::Comando c(contexto.banco(), QStringLiteral("SELECT Administrador FROM UCS_USERS WHERE Login = :Login"));
        // primeira() comes first, so the column is read only when a row exists; an unknown login
        // is refused.
        permitido = c.bind(QStringLiteral("Login"), login).primeira() && c.texto(0) == QLatin1String("SIM");
    }
    if (permitido)
        return {};
    // Names the configured login when there is one, otherwise the general word for administrator.
    return QStringLiteral("Por medidas de segurança, esta opção somente é permitida usuários ")
           + (configurado.isEmpty() ? QStringLiteral("Administrador") : configurado) + QLatin1Char('!');
}

}  // namespace ktrm
