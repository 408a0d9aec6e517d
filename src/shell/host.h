#pragma once
// Host.Ini: where the database is, and the scrambled database password.
//
//   [Host]
//   Servidor=   PostgreSQL host, or the SQLite database file
//   Password=   password scrambled by Embaralha("E"), or empty
//   Motor=      SQLite (when missing) or PostgreSQL
//   Porta=      PostgreSQL port, 5432 when missing
//   BaseDeDados= PostgreSQL database, "Cesta" when missing
//   Login=      PostgreSQL login

#include "platform/db/banco.h"

#include <QString>
#include <functional>
#include <stdexcept>

namespace ktrm {

namespace ui {
class Dialogos;
}
using ui::Dialogos;

// The program cannot go on and ends quietly (the operator was told already or chose so).
class EncerrarPrograma : public std::runtime_error {
public:
    explicit EncerrarPrograma(const QString &motivo)
        : std::runtime_error(motivo.toStdString())
    {
    }
};

// Mode "E" scrambles, "D" unscrambles, any other mode gives "". `sorteio`
// gives the random seed (0-255); tests pass a fixed one.
QString Embaralha(const QString &modo, const QString &texto, const QString &chave,
                  const std::function<int()> &sorteio = {});

class ArquivoHost {
public:
    ArquivoHost(const QString &pasta, const QString &chave, Dialogos &dialogos);

    QString caminho() const;
    // Server name, trimmed. On the first run asks for server and password and
    // writes the file; an empty server ends the program with no file written.
    QString LerServidor();
    QString LerSenhaServidor();
    // Everything needed to connect: runs LerServidor and LerSenhaServidor.
    db::ConfiguracaoBanco configuracaoDoBanco();

private:
    QString ler(const QString &chave);

    QString pasta_;
    QString chave_;
    Dialogos &dialogos_;
};

}  // namespace ktrm
