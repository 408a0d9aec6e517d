#pragma once
// What a rule is given: the database, who acts, the clocks and the
// installation settings. No dialogs and no printer: a rule shows nothing.
// The windows' session (sessao.h) is one of these with the rest added.

#include <QDateTime>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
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

// Stores the settings the firm may change (all of Licenca but its CNPJ/CPF
// and name) in the row of `cgcCpf`; an empty password keeps the stored one.
// Refused (Recusa) when the row is gone; db::ErroBanco on a failed write.
void GravarLicenca(db::Banco &banco, const QString &cgcCpf, const Licenca &dados);

class Contexto {
public:
    Contexto(db::Banco &banco, Configuracao &configuracao, Relogio &relogio);
    virtual ~Contexto() = default;

    db::Banco &banco() const { return banco_; }
    Configuracao &configuracao() const { return configuracao_; }
    const Relogio &relogio() const { return relogio_; }

    // Read at each use, so a new login takes effect at once.
    const UsuarioAtual &usuario() const { return usuario_; }
    void definirUsuario(UsuarioAtual usuario) { usuario_ = std::move(usuario); }

    // Server date and time, read from the server at each call.
    QDateTime dataHoraServidor() const;
    QDate dataServidor() const { return dataHoraServidor().date(); }

    Licenca licenca() const;

private:
    db::Banco &banco_;
    Configuracao &configuracao_;
    Relogio &relogio_;
    UsuarioAtual usuario_;
};

}  // namespace ktrm
