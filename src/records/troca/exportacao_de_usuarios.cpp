/*
 * Writes a company's employees to a fixed-width file, filtered by situation. Those without a
 * registration are read first in one go, the others in pages that each start after the last row of
 * the page before. Both reads share one lambda that formats rows into a buffer and hands it to the
 * file writer. The destination is replaced only at the final commit, so an exception on the way
 * leaves it as it was.
 */
#include "exportacao_de_usuarios.h"

#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "shell/recusa.h"

#include <QFileInfo>

namespace ktrm {

namespace {

constexpr int TamanhoDaPagina = 5000;

QString condicaoDe(SituacaoDoUsuario situacao)
{
    switch (situacao) {
    case SituacaoDoUsuario::Ativos:
        return QStringLiteral("Empresa = :e AND Ativo = 'SIM'");
    case SituacaoDoUsuario::Inativos:
        return QStringLiteral("Empresa = :e AND Ativo = 'NAO'");
    case SituacaoDoUsuario::Todos:
        break;
    }
    return QStringLiteral("Empresa = :e");
}

}  // namespace

int ContarUsuarios(db::Banco &banco, const QString &empresa, SituacaoDoUsuario situacao)
{
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM Usuario WHERE ") + condicaoDe(situacao));
    c.bind(QStringLiteral("e"), empresa);
    return c.primeira() ? c.valor(0).toInt() : 0;
}

QString NomeDoArquivoDeUsuarios(const QString &fantasia)
{
    // "A/B Ltda" gives "A_B Ltda.TXT"; the cut to 8 comes before the replacement.
    QString nome = fantasia.left(8);
    for (QChar &c : nome)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'_')
            c = u'_';
    return nome + QStringLiteral(".TXT");
}

QString ComExtensaoTxt(const QString &caminho)
{
    // Looks at the file name alone: "lista" becomes "lista.TXT", "lista.csv" is kept, and a dot in
    // a folder name doesn't count.
    return QFileInfo(caminho).suffix().isEmpty() ? caminho + QStringLiteral(".TXT") : caminho;
}

qint64 ExportarUsuarios(db::Banco &banco, const QString &empresa, SituacaoDoUsuario situacao, const QString &caminho,
                        const Progresso &progresso)
{
    static const files::RecordLayout linha({{QStringLiteral("Registro"), 1, 20}, {QStringLiteral("Nome"), 21, 60}});
    // The count serves the progress display alone, so the query is spared when there is no
    // callback.
    const qint64 total = progresso ? ContarUsuarios(banco, empresa, situacao) : 0;
    files::FileWriter arquivo(ComExtensaoTxt(caminho), banco.arquivos());
    if (!arquivo.open())
        throw Recusa(arquivo.errorString());
    const files::Field &campoRegistro = linha.fields().at(0);
    const files::Field &campoNome = linha.fields().at(1);
    // Lines gather here and go to the file some 64 KB at a time.
    QByteArray bytes;
    // Slightly above the 64 KB limit, because the buffer passes it by part of a line before being
    // written.
    bytes.reserve(66 * 1024);
    const auto escrever = [&](db::Comando &c, QString *registro, QString *usuario) {
        int lidas = 0;
        while (c.proxima()) {
            ++lidas;
            // The next page starts after a full page's last row; no other row's keys are needed.
            if (registro && lidas == TamanhoDaPagina) {
                *registro = c.valor(0).toString();
                *usuario = c.valor(2).toString();
            }
            files::appendField(bytes, c.texto(0), campoRegistro);
            files::appendField(bytes, c.texto(1), campoNome);
            bytes.append("\r\n", 2);
            if (bytes.size() >= 64 * 1024) {
                arquivo.writeLinesBytes(bytes);
                bytes.resize(0);   // keeps the room
            }
        }
        // Writes what is left below the limit, so the buffer is empty when the next read begins.
        arquivo.writeLinesBytes(bytes);
        bytes.resize(0);
        return lidas;
    };
    // Employees without a registration first (the order puts them there), in one read.
    qint64 escritas = 0;
    {
        // A NULL registration can't take part in the page comparison below, which would drop these
        // rows, hence their own read.
        db::Comando semRegistro(banco, QStringLiteral("SELECT Registro, Nome, Usuario FROM Usuario WHERE %1 "
                                                      "AND Registro IS NULL ORDER BY Usuario")
                                           .arg(condicaoDe(situacao)));
        semRegistro.bind(QStringLiteral("e"), empresa).executar();
        escritas += escrever(semRegistro, nullptr, nullptr);
    }
    // Then pages by keyset: the next page starts after the last row read, so
    // each costs the same however deep in the list (the company's
    // registration index serves both the order and the start).
    const QString base = QStringLiteral("SELECT Registro, Nome, Usuario FROM Usuario WHERE %1 AND Registro IS NOT NULL %2 "
                                        "ORDER BY Registro, Usuario LIMIT %3")
                             .arg(condicaoDe(situacao));
    // arg() fills the lowest marker left: the first page empties %2, the next ones put the start
    // condition there, and the page size then goes to %3.
    db::Comando primeira(banco, base.arg(QString()).arg(TamanhoDaPagina));
    // Usuario breaks ties, so employees sharing a registration across a page border are neither
    // lost nor repeated: after ("0012", "7") comes ("0012", "8").
    db::Comando seguinte(banco, base.arg(QStringLiteral("AND (Registro, Usuario) > (:r, :u)")).arg(TamanhoDaPagina));
    QString registro, usuario;
    // 12,000 registered employees take pages of 5000, 5000 and 2000, and the short one ends the
    // loop. With exactly 10,000 a third page reads nothing and ends it; keys are needed only after
    // a full page.
    for (bool inicio = true;; inicio = false) {
        db::Comando &pagina = inicio ? primeira : seguinte;
        pagina.bind(QStringLiteral("e"), empresa);
        if (!inicio)
            pagina.bind(QStringLiteral("r"), registro).bind(QStringLiteral("u"), usuario);
        pagina.executar();
        const int lidas = escrever(pagina, &registro, &usuario);
        escritas += lidas;
        // Called once per page, after its rows are counted; the throw skips commit(), so a cancel
        // leaves the destination alone.
        if (progresso && !progresso(escritas, total))
            throw Recusa(QStringLiteral("Exportação cancelada"));
        if (lidas < TamanhoDaPagina)
            break;
    }
    if (!arquivo.commit())
        throw Recusa(arquivo.errorString());
    return escritas;
}

}  // namespace ktrm
