#pragma once
// What the file imports and exports share. An import reads its file twice:
// the first pass checks every line and writes nothing (a refused line is
// asked about or listed), the second applies the accepted lines inside the
// caller's one transaction and refuses a file that changed in between. So an
// import is all or nothing: a bad line, a cancel or a failed write leave the
// database as it was.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace ktrm {

class Configuracao;

inline const QString MensagemRegistroNaoAtualizado = QStringLiteral("Registro näo Atualizado ? Continua");
inline const QString MensagemArquivoOrigemNaoInformado = QStringLiteral("Arquivo Origem não foi informado....");
inline const QString MensagemArquivoRecusado = QStringLiteral("Arquivo recusado");
inline const QString MensagemLinhasNaoImportadas = QStringLiteral("Linhas não importadas:");
inline const QString MensagemImportacaoNaoEfetuada =
    QStringLiteral("Importação não efetuada, nenhum registro foi alterado");
inline const QString MensagemImportacaoCancelada = QStringLiteral("Importação cancelada, nenhum registro foi alterado");
inline const QString MensagemArquivoAlterado =
    QStringLiteral("O arquivo foi alterado durante a importação, nenhum registro foi alterado");

// How an import names its outcomes when nothing was written (each import
// says what was kept).
struct TextosDaImportacao {
    QString naoEfetuada = MensagemImportacaoNaoEfetuada;   // followed by a line break and the reason
    QString cancelada = MensagemImportacaoCancelada;
    QString alterado = MensagemArquivoAlterado;
};

// Thrown by a line check for a line that is no record at all (blank): it is
// skipped and counted, without a question and without a place in the list.
struct LinhaIgnorada {};

// Called as the work moves on; false cancels it (nothing is kept).
using Progresso = std::function<bool(qint64 feito, qint64 total)>;

struct LinhaRecusada {
    qint64 numero = 0;
    QString texto;    // the line as read
    QString motivo;   // line, column, field and why
};

// Asked for each refused line: true goes on without it, false ends the
// import with nothing written. Empty: every refused line is skipped and listed.
using PerguntaDeLinha = std::function<bool(const LinhaRecusada &)>;

// The question shown for a refused line: the fixed text, two line breaks, the reason.
QString TextoDaPergunta(const LinhaRecusada &linha);

// Where exchange files go: KTRM.Ini "Instalacao/PastaDeExportacao", else ~/KTRM/.
QString PastaDeExportacao(const Configuracao &configuracao);

// The first pass over a file.
struct ArquivoValidado {
    QString caminho;
    QStringList arquivosDoBanco;      // never read (files::readRefusal)
    qint64 totalLido = 0;
    QSet<qint64> recusadas;           // line numbers skipped
    QList<LinhaRecusada> motivos;     // in file order
    QByteArray hash;
    qint64 aceitas() const { return totalLido - recusadas.size(); }
};

// Reads the whole file, calling `validar` on each line (it throws
// files::FieldError for a malformed one); a line holding a NUL character is
// refused here too. Progress counts bytes. A file that cannot be opened (one
// of `arquivosDoBanco`, the open database's, is never opened), a "No" or a
// cancel throw Recusa; nothing is written in any case.
ArquivoValidado ValidarArquivo(const QString &caminho, const QStringList &arquivosDoBanco,
                               const std::function<void(const QString &linha, qint64 numero)> &validar,
                               const PerguntaDeLinha &pergunta, const Progresso &progresso,
                               const TextosDaImportacao &textos = {});

// Reads the file again and calls `aplicar` on every accepted line, inside the
// caller's transaction. Progress counts lines. A database error throws
// Recusa naming the line and the server's text; a cancel, and a file that is
// no longer what the first pass read, throw Recusa too (the caller's
// transaction then rolls everything back).
void AplicarArquivo(const ArquivoValidado &validado,
                    const std::function<void(const QString &linha, qint64 numero)> &aplicar,
                    const Progresso &progresso, const TextosDaImportacao &textos = {});

// "Linhas não importadas:" and one "Linha n: reason" per skipped line.
QString ListaDeLinhasRecusadas(const ArquivoValidado &validado);

}  // namespace ktrm
