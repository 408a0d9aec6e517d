// AssinarAtualizacao: the publisher's tool for update archives.
//   AssinarAtualizacao chaves <prefixo>              writes <prefixo>.pub and <prefixo>.key
//   AssinarAtualizacao assinar <prefixo>.key <arq>   writes <arq>.sig
// The .pub text is the ChavePublica of each installation's
// CorveloNetUpDate.Ini; the .key never leaves the publisher.

#include "platform/files/assinatura.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace ktrm;

namespace {

// Returns 2, where falha returns 1, so a script can tell a wrong command line from an operation
// that failed.
int uso()
{
    QTextStream(stderr) << "uso: AssinarAtualizacao chaves <prefixo>\n"
                           "     AssinarAtualizacao assinar <prefixo>.key <arquivo>\n";
    return 2;
}

int falha(const QString &texto)
{
    QTextStream(stderr) << texto << '\n';
    return 1;
}

// NewOnly makes the open fail when the file already exists, so an earlier key is never
// overwritten.
bool gravar(const QString &arquivo, const QByteArray &dados, QFile::Permissions permissoes)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Private before the key is in it.
    f.setPermissions(permissoes);
    // QFile buffers what it is given, so a full disk may only show at the flush; both results
    // count.
    return f.write(dados) == dados.size() && f.flush();
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Dropping the program name makes a[0] the command, and the sizes below count the command plus
    // its operands.
    const QStringList a = app.arguments().mid(1);
    if (a.size() == 2 && a[0] == QLatin1String("chaves")) {
        const files::ParDeChaves par = files::gerarParDeChaves();
        // The secret key goes first: if it already exists, the run ends before any .pub is created
        // or any key is printed.
        if (!gravar(a[1] + QStringLiteral(".key"), par.secreta + '\n', QFile::ReadOwner | QFile::WriteOwner))
            return falha(QStringLiteral("Não foi possível criar %1.key (ele já existe?)").arg(a[1]));
        if (!gravar(a[1] + QStringLiteral(".pub"), par.publica + '\n',
                    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
            return falha(QStringLiteral("Não foi possível criar %1.pub").arg(a[1]));
        QTextStream(stdout) << "ChavePublica=" << par.publica << '\n';
        return 0;
    }
    if (a.size() == 3 && a[0] == QLatin1String("assinar")) {
        QFile chave(a[1]);
        if (!chave.open(QIODevice::ReadOnly))
            return falha(QStringLiteral("Não foi possível ler %1").arg(a[1]));
        // The key file is passed on whole, including the newline that chaves put at its end. An
        // empty result stands for a bad key or an unreadable archive, hence the wording of the
        // message.
        const auto assinatura = files::assinarArquivo(chave.readAll(), a[2]);
        if (!assinatura)
            return falha(QStringLiteral("%1 não é uma chave secreta, ou %2 não pôde ser lido").arg(a[1], a[2]));
        QFile sig(a[2] + QStringLiteral(".sig"));
        // Unlike the keys, a signature may be replaced, so a rebuilt archive can be signed again.
        if (!sig.open(QIODevice::WriteOnly | QIODevice::Truncate) || sig.write(*assinatura) != assinatura->size())
            return falha(QStringLiteral("Não foi possível gravar %1.sig").arg(a[2]));
        return 0;
    }
    return uso();
}
