/*
 * Turns unsent queue rows into one e-mail per company and records what went out. EnviarAvisos
 * drives the run: it lists the companies, reads the recipients and rows of each, has montarAviso
 * build the HTML, hands the message to the caller's send function and then passes the numbers of
 * those same rows to marcarEnviados. The Enviado column is the state these steps share: queue
 * reads, deletion and marking test it for 'NAO' in their SQL, so a row that changed in the
 * meantime is left alone.
 */
#include "avisos_de_ocorrencia.h"

#include "platform/db/banco.h"
#include "shell/configuracao.h"
#include "shell/recusa.h"

#include <QRegularExpression>

namespace ktrm {

// The column order is a contract with lerLinhaDaFila, which reads by position 0 to 15, so a column
// added or moved here must change there too. LEFT JOINs keep a queue row whose Movimento, Usuario
// or Empresa is gone. The text ends in a space so that callers can append their WHERE directly.
QString consultaDaFila()
{
    return QStringLiteral(
        "SELECT EEO.Sequencial, EEO.Ficha, EEO.Ocorrencia, EEO.DataDaOcorrencia, EEO.Enviado, "
        "EEO.BaixadaDoRelatorio, M.Empresa, E.RazaoSocial, M.Usuario, U.Registro, U.Nome, U.Pagina, "
        "M.MesReferencia, O.Descricao, M.DataEntregaInicial, M.DataEntregaFinal "
        "FROM EnvioEmailOcorrencia EEO "
        "LEFT JOIN Movimento M ON M.Controle = EEO.Ficha "
        "LEFT JOIN Empresa E ON E.Empresa = M.Empresa "
        "LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
        "LEFT JOIN Ocorrencia O ON O.Ocorrencia = EEO.Ocorrencia ");
}

// The values fill LinhaDaFila in its declaration order, which matches the select list. Columns 3,
// 14 and 15 are the dates and go through comoDataHora; the rest are read as text.
LinhaDaFila lerLinhaDaFila(const db::Comando &c)
{
    return {c.texto(0),  c.texto(1),  c.texto(2),  db::comoDataHora(c.valor(3)), c.texto(4),  c.texto(5),
            c.texto(6),  c.texto(7),  c.texto(8),  c.texto(9),                    c.texto(10), c.texto(11),
            c.texto(12), c.texto(13), db::comoDataHora(c.valor(14)), db::comoDataHora(c.valor(15))};
}

QList<LinhaDaFila> CarregarFilaNaoEnviada(db::Banco &banco, const std::optional<QString> &empresa)
{
    QString sql = consultaDaFila() + QStringLiteral("WHERE EEO.Enviado = 'NAO'");
    if (empresa)
        sql += QStringLiteral(" AND M.Empresa = :Empresa");
    // COALESCE gives rows without a company or employee the sort key '', so they have a defined
    // place whatever the database does with NULL. Sequencial settles the order between occurrences
    // of the same name.
    sql += QStringLiteral(" ORDER BY COALESCE(M.Empresa, ''), COALESCE(U.Nome, ''), EEO.Sequencial");
    db::Comando c(banco, sql);
    // The parameter is bound under the same condition that put :Empresa into the SQL, so the two
    // tests must stay in step.
    if (empresa)
        c.bind(QStringLiteral("Empresa"), *empresa);
    c.executar();
    QList<LinhaDaFila> linhas;
    while (c.proxima())
        linhas.append(lerLinhaDaFila(c));
    return linhas;
}

QStringList EmpresasParaInformar(db::Banco &banco)
{
    // Inner joins here, unlike in the queue view: a row whose Movimento or Empresa is gone has
    // nobody to inform, so it brings no company into the run and stays 'NAO'.
    db::Comando c(banco, QStringLiteral("SELECT DISTINCT M.Empresa FROM EnvioEmailOcorrencia EEO "
                                        "JOIN Movimento M ON M.Controle = EEO.Ficha "
                                        "JOIN Empresa E ON E.Empresa = M.Empresa "
                                        "WHERE EEO.Enviado = 'NAO' ORDER BY M.Empresa"));
    c.executar();
    QStringList empresas;
    while (c.proxima())
        empresas << c.texto(0);
    return empresas;
}

// Emails may itself hold several addresses. They are not checked here: the joined text goes to
// separarEnderecos, which splits it again and drops duplicates. Blank entries are skipped so that
// no stray separators appear.
QString DestinatariosDaEmpresa::lista() const
{
    QStringList partes;
    for (const QString &p : {emails, emailDoVendedor, emailDoSupervisor})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    return partes.join(QLatin1Char(';'));
}

DestinatariosDaEmpresa LerDestinatarios(db::Banco &banco, const QString &empresa)
{
    // The supervisor is reached through the seller, so a company without a seller gets neither,
    // yet the LEFT JOINs still return its own addresses. An unknown company gives an empty struct,
    // whose lista() is empty.
    db::Comando c(banco, QStringLiteral(
                             "SELECT E.RazaoSocial, E.Emails, V.NomeDoVendedor, V.EmailDoVendedor, "
                             "S.NomeDoSupervisor, S.EmailDoSupervisor FROM Empresa E "
                             "LEFT JOIN Vendedor V ON V.CodigoDoVendedor = E.CodigoDoVendedor "
                             "LEFT JOIN Supervisor S ON S.CodigoDoSupervisor = V.CodigoDoSupervisor "
                             "WHERE E.Empresa = :Empresa"));
    c.bind(QStringLiteral("Empresa"), empresa);
    if (!c.primeira())
        return {};
    return {c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.texto(4), c.texto(5)};
}

namespace {

QString esc(const QString &texto)
{
    return texto.trimmed().toHtmlEscaped();
}

// Only web addresses become links: another scheme (javascript:, file:)
// would run or open something on the reader's machine.
QString enderecoDoSite(const QString &site)
{
    const QString s = site.trimmed();
    if (s.isEmpty())
        return {};
    static const QRegularExpression web(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    if (web.match(s).hasMatch())
        return s;
    if (esquema.match(s).hasMatch())
        return {};
    return QStringLiteral("http://") + s;
}

QString dataDoAviso(const QDateTime &d)
{
    if (!d.isValid())
        return {};
    // A time of exactly midnight is taken as a date without a time: 05/03 at 00:00 prints the day
    // alone, at 14:30 it prints the time as well.
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                   : d.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

}  // namespace

QString montarAviso(const Licenca &firma, const DestinatariosDaEmpresa &destino, const QList<LinhaDaFila> &linhas)
{
    const QString fonte = QStringLiteral("Verdana, Arial, Helvetica, sans-serif");
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<title>Contatos Informados</title>\n"
                        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n</head>\n"
                        "<body bgcolor=\"#CCFFFF\">\n<hr>\n");
    // arg() is applied to the literal before it joins h. Called on the whole of h, it would also
    // replace a "%1" that happened to stand in a name already added.
    h += QStringLiteral("<div align=\"center\"><b><font face=\"%1\" size=\"1\" color=\"#0000FF\">").arg(fonte);
    h += QStringLiteral("  Segue abaixo as ocorrêencias com entrega de Cesta Básica do(s) funcionário(s) da Empresa ")
         + esc(destino.razaoSocial) + QStringLiteral("<br>\n</font></b></div>\n<hr>\n");
    h += QStringLiteral("<div align=\"center\"><font face=\"%1\" size=\"1\">").arg(fonte);
    h += QStringLiteral("  Supervisor ") + esc(destino.nomeDoSupervisor) + QStringLiteral(" - Vendedor ")
         + esc(destino.nomeDoVendedor) + QStringLiteral("<br>\n</font></div>\n<hr>\n");
    // The firm's link closes the head, above the table.
    const QString endereco = enderecoDoSite(firma.site);
    const QString nome = esc(firma.nomeDaEmpresa);
    h += QStringLiteral("<div align=\"right\"><b><i><font face=\"%1\" size=\"2\">Visite  a ").arg(fonte);
    // Escaping the address keeps a quote in it from ending the href attribute early. Without a
    // usable address the name is printed as plain text.
    h += endereco.isEmpty() ? nome : QStringLiteral("<a href=\"%1\">%2</a>").arg(endereco.toHtmlEscaped(), nome);
    h += QStringLiteral("</font></i></b></div>\n<hr>\n<br>\n");
    h += QStringLiteral("<table bgcolor=\"Black\" border=\"0\" cellspacing=\"1\" cellpadding=\"0\">\n<tr bgcolor=\"#FFFF80\">"
                        "<th>Ficha</th><th>Registro</th><th>Funcionário</th><th>Ocorrência</th><th>Data</th>"
                        "<th>Período</th></tr>\n");
    // The six values go into one arg() call, which replaces all the markers in a single pass. With
    // chained calls, a "%4" inside an employee's name would be filled by a later value.
    for (const LinhaDaFila &l : linhas)
        h += QStringLiteral("<tr bgcolor=\"#FFFF80\"><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>\n")
                 .arg(esc(l.ficha), esc(l.registro), esc(l.nome), esc(l.descricao), dataDoAviso(l.dataDaOcorrencia),
                      esc(l.mesReferencia));
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    return h;
}

void ExcluirDaFila(db::Banco &banco, const QString &sequencial)
{
    // The state is tested inside the DELETE, not by a read beforehand, so a row sent by another
    // station in between is not removed. Zero affected rows is how that case, or a row already
    // gone, shows up.
    db::Comando c(banco, QStringLiteral("DELETE FROM EnvioEmailOcorrencia WHERE Sequencial = :Sequencial "
                                        "AND Enviado = 'NAO'"));
    c.bind(QStringLiteral("Sequencial"), sequencial).executar();
    if (c.linhasAfetadas() == 0)
        throw Recusa(QStringLiteral("Houve um Erro na tentativa de Escluir esta Ocorrência..."));
}

// The count can be lower than the list: of three numbers with one already 'SIM', two are updated
// and 2 is returned. An error leaves before confirmar(), so the batch is not committed in part. An
// empty list returns 0.
int marcarEnviados(db::Banco &banco, const QStringList &sequenciais)
{
    db::Transacao t(banco);
    db::Comando c(banco, QStringLiteral("UPDATE EnvioEmailOcorrencia SET Enviado = 'SIM' "
                                        "WHERE Sequencial = :Sequencial AND Enviado = 'NAO'"));
    int marcadas = 0;
    for (const QString &s : sequenciais) {
        c.bind(QStringLiteral("Sequencial"), s).executar();
        marcadas += c.linhasAfetadas();
    }
    t.confirmar();
    return marcadas;
}

ResultadoDosAvisos EnviarAvisos(const Contexto &contexto, const EnviarMensagem &enviar,
                                const ProgressoDosAvisos &progresso)
{
    db::Banco &banco = contexto.banco();
    const Licenca firma = contexto.licenca();
    const ContaDeEmail conta =
        ContaDaLicenca(firma, contexto.configuracao().valor(QStringLiteral("Email/CertificadoCA")).trimmed());
    ResultadoDosAvisos r;
    const QStringList empresas = EmpresasParaInformar(banco);
    if (progresso)
        progresso(0, int(empresas.size()));
    int feitas = 0;
    for (const QString &empresa : empresas) {
        const DestinatariosDaEmpresa destino = LerDestinatarios(banco, empresa);
        // Rows are read anew for each company, after the list was made, so they may be gone by
        // now. An empty result sends nothing and does not report the company as lacking an
        // address.
        const QList<LinhaDaFila> linhas = CarregarFilaNaoEnviada(banco, empresa);
        const Enderecos enderecos = separarEnderecos(destino.lista());
        r.recusados += enderecos.recusados;
        if (!linhas.isEmpty() && enderecos.validos.isEmpty())
            r.semDestino << destino.razaoSocial.trimmed();
        if (!linhas.isEmpty() && !enderecos.validos.isEmpty()) {
            // The missing server is reported only once there is something to send, so a run with
            // an empty queue still ends as Enviados.
            if (!conta.semServidor.isEmpty()) {
                r.situacao = ResultadoDosAvisos::FalhaDeConexao;
                r.mensagem = conta.semServidor;
                return r;
            }
            net::MailMessage m;
            m.fromName = conta.nomeParaEmail;
            m.fromAddress = conta.remetente;
            m.to = enderecos.validos;
            m.subject = QStringLiteral("Ocorrência com Entrega de Cesta Basica");
            m.date = contexto.dataHoraServidor();
            m.body = montarAviso(firma, destino, linhas);
            m.html = true;
            const net::SmtpResult envio = enviar(m);
            if (!envio.accepted()) {
                // A failed connection shows the transport's text alone, as it concerns no
                // particular company. Any other refusal names the company whose notice was not
                // accepted. Either way the run stops before its rows are marked, and companies
                // done earlier keep their marks.
                r.situacao = envio.status == net::SmtpResult::ConnectionFailed ? ResultadoDosAvisos::FalhaDeConexao
                                                                                : ResultadoDosAvisos::FalhaDeEnvio;
                r.mensagem = r.situacao == ResultadoDosAvisos::FalhaDeConexao
                                 ? envio.text()
                                 : QStringLiteral("Houve um Erro ao tentar enviar os e-mails!\n")
                                       + destino.razaoSocial.trimmed() + QLatin1Char('\n') + envio.text();
                return r;
            }
            // Counted before the marking, because the notice is already out: after FalhaAoMarcar,
            // empresas includes this company while marcadas does not include its rows.
            ++r.empresas;
            QStringList sequenciais;
            // The numbers come from the list the message was built from, not from a new query, so
            // an occurrence queued during the sending stays 'NAO' for the next run.
            for (const LinhaDaFila &l : linhas)
                sequenciais << l.sequencial;
            try {
                r.marcadas += marcarEnviados(banco, sequenciais);
            } catch (const db::ErroBanco &e) {
                r.situacao = ResultadoDosAvisos::FalhaAoMarcar;
                r.mensagem = QStringLiteral("Houve um Erro na Tentativa de Atualização...\n") + e.textoDoServidor();
                return r;
            }
        }
        // Skipped companies advance the count too, so a run that is not cut short ends at the
        // total.
        if (progresso)
            progresso(++feitas, int(empresas.size()));
    }
    // Skipped companies and refused addresses do not make the run fail; they are added to the
    // success text and ok() stays true.
    r.mensagem = QStringLiteral("OK... E-Mails Enviado com Sucesso!");
    if (!r.semDestino.isEmpty())
        r.mensagem += QStringLiteral("\nEmpresas sem e-mail de destino: ") + r.semDestino.join(QStringLiteral(", "));
    if (!r.recusados.isEmpty())
        r.mensagem += QStringLiteral("\nE-mails recusados: ") + listaDeRecusados(r.recusados);
    return r;
}

}  // namespace ktrm
