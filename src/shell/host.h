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

// The program cannot go on and ends; the start-up shows the reason first
// (an empty reason: the operator was told already).
class EncerrarPrograma : public std::runtime_error {
public:
    explicit EncerrarPrograma(const QString &motivo)
        : std::runtime_error(motivo.toStdString())
        , motivo_(motivo)
    {
    }
    QString motivo() const { return motivo_; }

private:
    QString motivo_;
};

// Whether Embaralha gives the text back: every character from code 1 to 254.
bool EmbaralhaAceita(const QString &texto);

// Mode "E" scrambles, "D" unscrambles, any other mode gives "". `sorteio`
// gives the random seed (0-255); tests pass a fixed one.
QString Embaralha(const QString &modo, const QString &texto, const QString &chave,
                  const std::function<int()> &sorteio = {});

class ArquivoHost {
public:
    ArquivoHost(const QString &pasta, const QString &chave, Dialogos &dialogos);

    QString caminho() const;
    // Server name, trimmed. On the first run asks which engine, then the
    // server (or the SQLite file), login and password, and writes the file;
    // an empty answer ends the program with no file written.
    QString LerServidor();
    QString LerSenhaServidor();
    // Everything needed to connect: runs LerServidor and LerSenhaServidor.
    // With a Host.Ini from an earlier run, a missing or empty SQLite file is
    // refused (naming it): only a first run makes a new database.
    db::ConfiguracaoBanco configuracaoDoBanco();

private:
    QString ler(const QString &chave);
    void primeiraExecucao();

    QString pasta_;
    QString chave_;
    Dialogos &dialogos_;
    bool criadoAgora_ = false;
};

inline const QString PerguntaDoMotor =
    QStringLiteral("O banco de dados fica num servidor PostgreSQL?\n\n"
                   "Sim: servidor PostgreSQL, para várias estações.\n"
                   "Não: arquivo SQLite nesta pasta, para uma estação.");
inline const QString SenhaNaoGravavel =
    QStringLiteral("A senha tem caracteres que não podem ser gravados (como \"€\"). Digite outra senha.");

}  // namespace ktrm
