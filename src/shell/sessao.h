#pragma once
// What every window of the program is given: the database, the user logged
// in, the firm's settings, the clocks, the dialogs, the installation settings
// and the desktop. Tests build one with fakes.

#include "platform/print/text_report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ktrm {

namespace db {
class Banco;
}
namespace ui {
class Dialogos;
}
class Configuracao;

struct UsuarioAtual {
    QString login;   // up to 10 characters
    QString nome;    // full name, up to 40 characters
};

// The workstation's clock (the server's is read through the database).
class Relogio {
public:
    virtual ~Relogio() = default;
    virtual QDateTime agora() const { return QDateTime::currentDateTime(); }
    QDate hoje() const { return agora().date(); }
};

// Opening files and addresses and starting programs, always with arguments
// as a list and never through a shell.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool abrir(const QString &arquivoOuEndereco);
    virtual bool iniciarPrograma(const QString &programa, const QStringList &argumentos);
};

// The firm's settings row, as read at the moment of use.
struct Licenca {
    QString cgcCpf;
    QString nomeDaEmpresa;
    QString impressaoLaser;
    QString ultimaNota;
    QString nomeParaEmail;
    QString email;
    QString site;
    QString smtp;
    QString usuario;
    QString senha;
};

class Sessao {
public:
    Sessao(db::Banco &banco, ui::Dialogos &dialogos, Configuracao &configuracao, Relogio &relogio, Desktop &desktop);

    db::Banco &banco() const { return banco_; }
    ui::Dialogos &dialogos() const { return dialogos_; }
    Configuracao &configuracao() const { return configuracao_; }
    const Relogio &relogio() const { return relogio_; }
    Desktop &desktop() const { return desktop_; }

    // Read at each use, so a new login takes effect at once.
    const UsuarioAtual &usuario() const { return usuario_; }
    void definirUsuario(UsuarioAtual usuario) { usuario_ = std::move(usuario); }

    // Server date and time, read from the server at each call.
    QDateTime dataHoraServidor() const;
    QDate dataServidor() const { return dataHoraServidor().date(); }

    Licenca licenca() const;

    // The workstation's printer, print setup dialog and report destination.
    const print::Printing &impressao() const { return impressao_; }
    void definirImpressao(print::Printing impressao) { impressao_ = std::move(impressao); }

private:
    db::Banco &banco_;
    ui::Dialogos &dialogos_;
    Configuracao &configuracao_;
    Relogio &relogio_;
    Desktop &desktop_;
    UsuarioAtual usuario_;
    print::Printing impressao_;
};

}  // namespace ktrm
