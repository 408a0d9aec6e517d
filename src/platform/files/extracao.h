#pragma once
// Takes one program out of an update archive. The archive came from a
// server: every name in it is checked before anything is written, and the
// program is written beside the old one and renamed over it, so a failure
// leaves the old one whole.

#include <QString>
#include <functional>

namespace ktrm::files {

struct ResultadoDaExtracao {
    bool ok = false;
    QString erro;   // the cause, in the operator's words
};

// Entry names that stay inside the folder: no absolute path, no drive, no
// backslash and no ".." part.
bool nomeDeEntradaSeguro(const QByteArray &nome);

// Extracts the entry whose whole name equals `entrada` ignoring case into
// the file `destino` (mode 0755). The whole archive is refused when any
// entry's name is unsafe. `progresso` gets the bytes written and the entry's
// size.
ResultadoDaExtracao extrairEntrada(const QString &arquivo, const QString &entrada, const QString &destino,
                                   const std::function<void(qint64, qint64)> &progresso = {});

// A program's name on this platform: "KTRM.Exe" is "KTRM" here and
// "KTRM.exe" on Windows.
QString nomeDoPrograma(const QString &executavel);

// The name `nome` has in `pasta`, found ignoring case; empty when absent.
QString acharIgnorandoCaixa(const QString &pasta, const QString &nome);

}  // namespace ktrm::files
