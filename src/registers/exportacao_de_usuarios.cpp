/*
 * Streams a user search from the database into a workbook, row by row, and swaps the finished
 * workbook in for the old one. ExportarUsuarios checks the target, reserves a temporary name in
 * the same folder, fills it through Planilha with the rows of the statement that SqlDaLista
 * builds, closes it and only then renames it. Errors of the spreadsheet library and of the file
 * calls become Recusa, and the temporary is removed when filling or renaming fails.
 */
#include "exportacao_de_usuarios.h"

#include "platform/db/banco.h"
#include "platform/files/database_files.h"
#include "shell/configuracao.h"
#include "shell/recusa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// Owns one open workbook with a single sheet. livro_ is non-null just while the workbook still has
// to be closed.
class Planilha {
public:
    explicit Planilha(const QString &arquivo, const QString &pastaTemporaria)
        : caminho_(QFile::encodeName(arquivo))
        , temporaria_(QFile::encodeName(pastaTemporaria))
    {
        lxw_workbook_options opcoes{};
        // In this mode the library keeps one row in memory at a time, so cells must be written in
        // row order; a row already passed cannot be changed.
        opcoes.constant_memory = LXW_TRUE;
        opcoes.tmpdir = temporaria_.data();
        livro_ = workbook_new_opt(caminho_.constData(), &opcoes);
        if (!livro_)
            throw Recusa(QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)));
        folha_ = workbook_add_worksheet(livro_, "Usuarios");
    }
    ~Planilha()
    {
        // livro_ is still set here when an exception skipped fechar. The result is ignored because
        // throwing during unwinding would end the program.
        if (livro_)
            workbook_close(livro_);
    }
    void escrever(lxw_row_t linha, lxw_col_t coluna, const QString &texto)
    {
        const QByteArray utf8 = texto.toUtf8();
        const lxw_error erro = worksheet_write_string(folha_, linha, coluna, utf8.constData(), nullptr);
        if (erro != LXW_NO_ERROR)
            throw Recusa(QString::fromUtf8(lxw_strerror(erro)));
    }
    void fechar()
    {
        lxw_workbook *livro = livro_;
        // Cleared first because workbook_close frees the workbook even when it reports an error;
        // the destructor would otherwise close it a second time.
        livro_ = nullptr;
        const lxw_error erro = workbook_close(livro);
        if (erro != LXW_NO_ERROR)
            throw Recusa(QString::fromUtf8(lxw_strerror(erro)));
    }

private:
    QByteArray caminho_;
    QByteArray temporaria_;
    lxw_workbook *livro_ = nullptr;
    lxw_worksheet *folha_ = nullptr;
};

}  // namespace

QString SqlDaLista(const db::ConsultaPaginada &consulta, int desde)
{
    QString sql = L("SELECT ") + consulta.selecao + L(" FROM ") + consulta.origem;
    if (!consulta.condicao.isEmpty())
        sql += L(" WHERE ") + consulta.condicao;
    QStringList ordem;
    for (const db::OrdemDaLista &o : consulta.ordem)
        ordem << o.expressao + (o.descendente ? L(" DESC") : QString());
    if (!ordem.isEmpty())
        sql += L(" ORDER BY ") + ordem.join(L(", "));
    // With desde = 10 the statement ends in LIMIT 9223372036854775807 OFFSET 10, the largest
    // signed 64-bit number serving as "no limit". With 0 the clause is left out.
    if (desde > 0)
        sql += L(" LIMIT 9223372036854775807 OFFSET %1").arg(desde);   // both engines: OFFSET needs a LIMIT on one
    return sql;
}

QString ExportarUsuarios(db::Banco &banco, const db::ConsultaPaginada &consulta, const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw Recusa(QString::fromLocal8Bit(std::strerror(errno ? errno : EACCES)) + L(": ") + pasta);
    const QString destino = QDir(pasta).filePath(ArquivoDeUsuarios);
    // The rename below would put the spreadsheet in the database's place.
    if (const QString recusa = files::writeRefusal(destino, banco.arquivos()); !recusa.isEmpty())
        throw Recusa(recusa);

    // A name of our own beside the file, so the rename replaces it in one step.
    QTemporaryFile reserva(QDir(pasta).filePath(L(".Usuarios-XXXXXX.xls")));
    if (!reserva.open())
        throw Recusa(reserva.errorString());
    const QString temporario = reserva.fileName();
    reserva.close();

    static const char *const colunas[] = {"Registro", "Ativo", "Nome", "Endereco", "Bairro",
                                          "Cidade",   "Uf",    "Cep",  "Pagina"};
    try {
        Planilha planilha(temporario, pasta);
        for (lxw_col_t c = 0; c < 9; ++c)
            planilha.escrever(0, c, QString::fromLatin1(colunas[c]));
        db::Comando c(banco, SqlDaLista(consulta));
        for (const auto &[nome, valor] : consulta.parametros)
            c.bind(nome, valor);
        c.executar();
        // The names made once, not once a cell.
        QStringList nomes;
        for (const char *coluna : colunas)
            nomes << QString::fromLatin1(coluna);
        lxw_row_t linha = 0;
        while (c.proxima()) {
            ++linha;
            // Cells are fetched by column name, so the search must select all nine names, in
            // whatever order.
            for (lxw_col_t col = 0; col < 9; ++col)
                planilha.escrever(linha, col, c.texto(nomes.at(col)));
        }
        planilha.fechar();
    } catch (...) {
        // The Planilha is destroyed before this handler runs, so the file is already closed when
        // it is removed.
        QFile::remove(temporario);
        throw;
    }
    if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0) {
        const QString erro = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporario);
        throw Recusa(erro + L(": ") + destino);
    }
    return destino;
}

}  // namespace ktrm
