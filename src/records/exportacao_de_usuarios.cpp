/*
 * Writes the users of one company to a fixed-width text file, and supplies the count and the file
 * name that go with it. The count and the export build their WHERE clause from the same helper, so
 * both select by the same rule. The export reads page by page, carrying the last row's key into
 * the next query, and commits the file only after the last page.
 */
#include "exportacao_de_usuarios.h"

#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "shell/recusa.h"

#include <QFileInfo>

namespace ktrm {

namespace {

constexpr int TamanhoDaPagina = 2000;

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
    // Cut to eight characters before the replacement: "Casa & Cia" becomes "Casa & C", then "Casa
    // _ C.TXT".
    QString nome = fantasia.left(8);
    for (QChar &c : nome)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'_')
            c = u'_';
    return nome + QStringLiteral(".TXT");
}

QString ComExtensaoTxt(const QString &caminho)
{
    // Any extension already there is kept: "lista" becomes "lista.TXT", "lista.csv" stays.
    return QFileInfo(caminho).suffix().isEmpty() ? caminho + QStringLiteral(".TXT") : caminho;
}

qint64 ExportarUsuarios(db::Banco &banco, const QString &empresa, SituacaoDoUsuario situacao, const QString &caminho,
                        const Progresso &progresso)
{
    static const files::RecordLayout linha({{QStringLiteral("Registro"), 1, 20}, {QStringLiteral("Nome"), 21, 60}});
    // The total serves only the progress callback, so without one the extra query is skipped.
    const qint64 total = progresso ? ContarUsuarios(banco, empresa, situacao) : 0;
    files::FileWriter arquivo(ComExtensaoTxt(caminho));
    if (!arquivo.open())
        throw Recusa(arquivo.errorString());
    // Pages by keyset: the next page starts after the last row read, so each
    // costs the same however deep in the list.
    const QString base = QStringLiteral("SELECT COALESCE(Registro, ''), Nome, Usuario FROM Usuario WHERE %1 %2 "
                                        "ORDER BY COALESCE(Registro, ''), Usuario LIMIT %3")
                             .arg(condicaoDe(situacao));
    db::Comando primeira(banco, base.arg(QString()).arg(TamanhoDaPagina));
    // The row comparison must use the same expressions, in the same order, as the ORDER BY, or
    // rows would be skipped or repeated. Usuario breaks ties between equal or blank Registro
    // values.
    db::Comando seguinte(banco, base.arg(QStringLiteral("AND (COALESCE(Registro, ''), Usuario) > (:r, :u)")).arg(TamanhoDaPagina));
    qint64 escritas = 0;
    QString registro, usuario;
    for (bool inicio = true;; inicio = false) {
        db::Comando &pagina = inicio ? primeira : seguinte;
        pagina.bind(QStringLiteral("e"), empresa);
        if (!inicio)
            pagina.bind(QStringLiteral("r"), registro).bind(QStringLiteral("u"), usuario);
        pagina.executar();
        int lidas = 0;
        while (pagina.proxima()) {
            ++lidas;
            registro = pagina.valor(0).toString();
            usuario = pagina.valor(2).toString();
            arquivo.writeLine(linha.format({pagina.texto(0), pagina.texto(1)}));
            ++escritas;
        }
        // Called once per page; a false answer throws before the commit below.
        if (progresso && !progresso(escritas, total))
            throw Recusa(QStringLiteral("Exportação cancelada"));
        // A short page is the last. With exactly 2000 users, a second, empty page ends the loop.
        if (lidas < TamanhoDaPagina)
            break;
    }
    if (!arquivo.commit())
        throw Recusa(arquivo.errorString());
    return escritas;
}

}  // namespace ktrm
