#include "troca_de_arquivos.h"

#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "shell/configuracao.h"
#include "shell/recusa.h"

#include <QDir>

namespace ktrm {

namespace {

// Progress is reported about every this many lines, so a callback that
// repaints costs nothing next to the work.
constexpr qint64 PassoDoProgresso = 64;

QString motivoDe(const files::FieldError &e)
{
    return QStringLiteral("coluna %1, campo %2: %3").arg(e.column()).arg(e.field(), e.reason());
}

void abrir(files::LineReader &leitor)
{
    if (!leitor.open())
        throw Recusa(leitor.errorString());
}

}  // namespace

QString TextoDaPergunta(const LinhaRecusada &linha)
{
    return MensagemRegistroNaoAtualizado + QStringLiteral("\n\nLinha %1, ").arg(linha.numero) + linha.motivo;
}

QString PastaDeExportacao(const Configuracao &configuracao)
{
    const QString pasta = configuracao.valor(QStringLiteral("Instalacao/PastaDeExportacao")).trimmed();
    if (pasta.isEmpty())
        return QDir::homePath() + QStringLiteral("/KTRM/");
    if (pasta.startsWith(QLatin1String("~/")))
        return QDir::homePath() + pasta.mid(1);
    return pasta;
}

ArquivoValidado ValidarArquivo(const QString &caminho, const QStringList &arquivosDoBanco,
                               const std::function<void(const QString &, qint64)> &validar,
                               const PerguntaDeLinha &pergunta, const Progresso &progresso,
                               const TextosDaImportacao &textos)
{
    ArquivoValidado v;
    v.caminho = caminho;
    v.arquivosDoBanco = arquivosDoBanco;
    files::LineReader leitor(caminho, arquivosDoBanco);
    abrir(leitor);
    const qint64 tamanho = leitor.size();
    QString linha;
    while (leitor.next(linha)) {
        const qint64 numero = leitor.lineNumber();
        try {
            if (const qsizetype nulo = linha.indexOf(QChar(0)); nulo >= 0)
                throw files::FieldError(numero, int(nulo + 1), QStringLiteral("Linha"),
                                        QStringLiteral("caractere nulo"));
            validar(linha, numero);
        } catch (const LinhaIgnorada &) {
            v.recusadas.insert(numero);
        } catch (const files::FieldError &erro) {
            const LinhaRecusada recusada{numero, linha, motivoDe(erro)};
            if (pergunta && !pergunta(recusada))
                throw Recusa(textos.cancelada);
            v.recusadas.insert(numero);
            v.motivos << recusada;
        }
        if (progresso && numero % PassoDoProgresso == 0 && !progresso(leitor.position(), tamanho))
            throw Recusa(textos.cancelada);
    }
    v.totalLido = leitor.lineNumber();
    v.hash = leitor.hash();
    if (progresso && !progresso(tamanho, tamanho))
        throw Recusa(textos.cancelada);
    return v;
}

void AplicarArquivo(const ArquivoValidado &validado, const std::function<void(const QString &, qint64)> &aplicar,
                    const Progresso &progresso, const TextosDaImportacao &textos)
{
    files::LineReader leitor(validado.caminho, validado.arquivosDoBanco);
    abrir(leitor);
    QString linha;
    while (leitor.next(linha)) {
        const qint64 numero = leitor.lineNumber();
        if (numero > validado.totalLido)
            break;   // grew meanwhile: the hash below refuses it
        if (!validado.recusadas.contains(numero)) {
            try {
                aplicar(linha, numero);
            } catch (const db::ErroBanco &erro) {
                throw Recusa(textos.naoEfetuada + QStringLiteral("\nLinha %1: ").arg(numero) +
                             erro.textoDoServidor());
            } catch (const files::FieldError &) {
                throw Recusa(textos.alterado);   // checked in the first pass, so it changed
            } catch (const LinhaIgnorada &) {
                throw Recusa(textos.alterado);
            }
        }
        if (progresso && numero % PassoDoProgresso == 0 && !progresso(numero, validado.totalLido))
            throw Recusa(textos.cancelada);
    }
    QByteArray resto;
    while (leitor.next(resto)) {
    }
    if (leitor.lineNumber() != validado.totalLido || leitor.hash() != validado.hash)
        throw Recusa(textos.alterado);
    if (progresso && !progresso(validado.totalLido, validado.totalLido))
        throw Recusa(textos.cancelada);
}

QString ListaDeLinhasRecusadas(const ArquivoValidado &validado)
{
    if (validado.motivos.isEmpty())
        return {};
    QStringList linhas{MensagemLinhasNaoImportadas};
    for (const LinhaRecusada &l : validado.motivos)
        linhas << QStringLiteral("Linha %1: ").arg(l.numero) + l.motivo;
    return linhas.join(QLatin1Char('\n'));
}

}  // namespace ktrm
