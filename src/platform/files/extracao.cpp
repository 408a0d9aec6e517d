/*
 * Unpacks one program from a zip archive and adapts program names to the platform and to the
 * disk's letter case. extrairEntrada walks all the entries first, checking their names while it
 * looks for the wanted one, then streams that entry into a temporary file and renames it into
 * place. A failure returns through falha with a message for the operator, and the objects on the
 * stack then close the archive and remove the temporary file.
 */
#include "extracao.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>
#include <zip.h>

namespace ktrm::files {

namespace {

// The archive is only read, so it is released with zip_discard, which never tries to write changes
// back as zip_close does.
struct FecharZip {
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FecharEntrada {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

std::filesystem::path caminho(const QString &c)
{
    return std::filesystem::path(c.toStdU16String());
}

ResultadoDaExtracao falha(const QString &erro)
{
    return {false, erro};
}

}  // namespace

bool nomeDeEntradaSeguro(const QByteArray &nome)
{
    if (nome.isEmpty() || nome.startsWith('/') || nome.contains('\\') || nome.contains(':'))
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes.
    for (const QByteArray &parte : nome.split('/'))
        if (parte == "..")
            return false;
    return true;
}

QString nomeDoPrograma(const QString &executavel)
{
    QString base = executavel;
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        base.chop(4);
#ifdef Q_OS_WIN
    return base + QStringLiteral(".exe");
#else
    return base;
#endif
}

QString acharIgnorandoCaixa(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    if (dir.exists(nome))
        return nome;
    const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Reached only when the exact spelling is absent; of several names that differ in case, the
    // first one listed is taken.
    for (const QString &n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

ResultadoDaExtracao extrairEntrada(const QString &arquivo, const QString &entrada, const QString &destino,
                                   const std::function<void(qint64, qint64)> &progresso)
{
    int codigo = 0;
    std::unique_ptr<zip_t, FecharZip> zip(zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &codigo));
    if (!zip)
        return falha(QStringLiteral("O arquivo %1 não é um arquivo compactado válido").arg(QFileInfo(arquivo).fileName()));

    const zip_int64_t total = zip_get_num_entries(zip.get(), 0);
    zip_int64_t achada = -1;
    // The loop goes on after a match, because an unsafe name further on still refuses the archive.
    // Of several matching entries the first is kept.
    for (zip_int64_t i = 0; i < total; ++i) {
        const char *bruto = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // A name libzip cannot give becomes empty, which the check below refuses.
        const QByteArray nome = bruto ? QByteArray(bruto) : QByteArray();
        if (!nomeDeEntradaSeguro(nome))
            return falha(QStringLiteral("O arquivo %1 contém um nome inválido: %2")
                             .arg(QFileInfo(arquivo).fileName(), QString::fromUtf8(nome)));
        // The check above sees the name's bytes as stored; this comparison needs them converted to
        // UTF-8.
        const char *legivel = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (achada < 0 && legivel && QString::fromUtf8(legivel).compare(entrada, Qt::CaseInsensitive) == 0)
            achada = i;
    }
    if (achada < 0)
        return falha(QStringLiteral("O arquivo %1 não contém %2").arg(QFileInfo(arquivo).fileName(), entrada));

    zip_stat_t info;
    zip_stat_init(&info);
    zip_stat_index(zip.get(), zip_uint64_t(achada), 0, &info);
    // -1 means the archive states no size: progresso receives it as it is, and the length check
    // after the loop is skipped.
    const qint64 tamanho = (info.valid & ZIP_STAT_SIZE) ? qint64(info.size) : -1;

    // Declared after `zip`, so it is destroyed first, while the archive is still open.
    std::unique_ptr<zip_file_t, FecharEntrada> origem(zip_fopen_index(zip.get(), zip_uint64_t(achada), 0));
    const QFileInfo alvo(destino);
    const QString naoGravou = QStringLiteral("Não foi possível gravar %1").arg(alvo.fileName());
    if (!origem)
        return falha(QStringLiteral("Não foi possível ler %1 de %2").arg(entrada, QFileInfo(arquivo).fileName()));

    // Being in the destination's folder keeps the rename within one file system, where it can
    // replace the old file in one step.
    QTemporaryFile temporario(alvo.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(alvo.fileName())));
    if (!temporario.open())
        return falha(naoGravou);
    QByteArray bloco(64 * 1024, Qt::Uninitialized);
    qint64 gravados = 0;
    for (;;) {
        const zip_int64_t lidos = zip_fread(origem.get(), bloco.data(), zip_uint64_t(bloco.size()));
        if (lidos < 0)   // a damaged entry fails its checksum here
            return falha(QStringLiteral("O arquivo %1 está danificado").arg(QFileInfo(arquivo).fileName()));
        if (lidos == 0)
            break;
        if (temporario.write(bloco.constData(), lidos) != lidos)
            return falha(naoGravou);
        gravados += lidos;
        if (progresso)
            progresso(gravados, tamanho);
    }
    if (tamanho >= 0 && gravados != tamanho)
        return falha(QStringLiteral("O arquivo %1 está danificado").arg(QFileInfo(arquivo).fileName()));
    // Pushes out the buffered bytes, so that a full disk is noticed before the rename.
    if (!temporario.flush())
        return falha(naoGravou);
    temporario.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    temporario.close();

    std::error_code erro;
    std::filesystem::rename(caminho(temporario.fileName()), caminho(alvo.absoluteFilePath()), erro);
    if (erro)
        return falha(naoGravou);
    // Comes only after the rename has worked: the earlier returns rely on auto-removal to clear
    // away a partial file.
    temporario.setAutoRemove(false);
    return {true, {}};
}

}  // namespace ktrm::files
