#pragma once
// Users, profiles, rights per menu item, audit of menu use and login history,
// kept in the UCS_ tables of the program's own database. Passwords are stored
// only as Argon2id hashes.

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace ktrm::db {
class Banco;
}

namespace ktrm::seguranca {

struct Usuario {
    QString login;   // up to 10 characters, kept in upper case
    QString nome;    // up to 40 characters
    QString perfil;  // empty: no profile
    bool administrador = false;   // every right
    bool auditar = false;         // a UCS_AUDIT row per menu use
};

struct Perfil {
    QString nome;
    bool ocultar = false;   // items without right are hidden instead of disabled
};

struct ItemDeMenu {
    QString nome;      // the menu action's object name
    QString legenda;
};

// What one user may use, as read at login.
struct Acesso {
    bool administrador = false;
    bool ocultar = false;
    QSet<QString> permitidos;
    bool permite(const QString &item) const { return administrador || permitidos.contains(item); }
};

// A refusal of the rules below (the text is for the operator).
class ErroSeguranca : public std::runtime_error {
public:
    explicit ErroSeguranca(const QString &texto)
        : std::runtime_error(texto.toStdString())
        , texto_(texto)
    {
    }
    QString texto() const { return texto_; }

private:
    QString texto_;
};

QString hashDeSenha(const QString &senha);
bool confereSenha(const QString &hash, const QString &senha);
QString normalizarLogin(const QString &login);

namespace evento {
inline const QString Entrada = QStringLiteral("Entrada");
inline const QString SenhaIncorreta = QStringLiteral("Senha incorreta");
inline const QString UsuarioDesconhecido = QStringLiteral("Usuario desconhecido");
inline const QString SenhaAlterada = QStringLiteral("Senha alterada");
}  // namespace evento

class Seguranca {
public:
    // `chaveDaAplicacao` separates the menu items and rights of programs
    // sharing the tables.
    explicit Seguranca(db::Banco &banco, QString chaveDaAplicacao = QStringLiteral("a"),
                       QString computador = {});

    db::Banco &banco() const { return banco_; }
    QString chaveDaAplicacao() const { return chave_; }

    bool haUsuarios();
    // The first user of an empty database: an administrator. Refused once
    // any user exists.
    void criarPrimeiroAdministrador(const QString &login, const QString &nome, const QString &senha);

    // The user when the password matches; a history row either way.
    std::optional<Usuario> autenticar(const QString &login, const QString &senha);
    std::optional<Usuario> usuario(const QString &login);
    QList<Usuario> usuarios();
    // Without who acts: the program's own setup, never an operator's window.
    void incluirUsuario(const Usuario &usuario, const QString &senha);
    void alterarUsuario(const Usuario &usuario);
    void excluirUsuario(const QString &login);
    void definirSenha(const QString &login, const QString &senha);
    // The same changes made by the operator `quemAge`: only an administrator
    // makes, unmakes or changes an administrator (rights, password, removal),
    // and anyone else hands out only rights they hold themselves, so nobody
    // widens their own rights. Checked in the change's transaction.
    void incluirUsuario(const QString &quemAge, const Usuario &usuario, const QString &senha);
    void alterarUsuario(const QString &quemAge, const Usuario &usuario);
    void excluirUsuario(const QString &quemAge, const QString &login);
    void definirSenha(const QString &quemAge, const QString &login, const QString &senha);
    // False when `atual` does not match.
    bool trocarSenha(const QString &login, const QString &atual, const QString &nova);

    QList<Perfil> perfis();
    void salvarPerfil(const Perfil &perfil);
    void excluirPerfil(const QString &nome);

    // Menu items of this application, added when missing, captions refreshed.
    void registrarItens(const QList<ItemDeMenu> &itens);
    QList<ItemDeMenu> itens();

    QSet<QString> direitosDoUsuario(const QString &login);
    QSet<QString> direitosDoPerfil(const QString &perfil);
    void definirDireitosDoUsuario(const QString &login, const QSet<QString> &itens);
    void definirDireitosDoPerfil(const QString &perfil, const QSet<QString> &itens);
    void definirDireitosDoUsuario(const QString &quemAge, const QString &login, const QSet<QString> &itens);
    void definirDireitosDoPerfil(const QString &quemAge, const QString &perfil, const QSet<QString> &itens);

    // A user's rights and its profile's, with the profile's hiding choice.
    Acesso acesso(const QString &login);

    bool auditando(const QString &login);
    void auditar(const QString &login, const QString &item, const QDateTime &inicio, const QDateTime &fim);

private:
    void incluir(const QString *quemAge, const Usuario &usuario, const QString &senha);
    void alterar(const QString *quemAge, const Usuario &usuario);
    void excluir(const QString *quemAge, const QString &login);
    void senha(const QString *quemAge, const QString &login, const QString &senha);
    // Refuses the change when `quemAge` (null: nobody checks) is not an
    // administrator and it touches an administrator or hands out `concedidos`
    // rights they do not hold.
    void conferirQuemAge(const QString *quemAge, bool tocaAdministrador, const QSet<QString> &concedidos);
    void historico(const QString &login, const QString &evento);
    void definirDireitos(const QString *quemAge, const QString &tabela, const QString &coluna, const QString &chave,
                         const QSet<QString> &itens);
    QSet<QString> direitos(const QString &tabela, const QString &coluna, const QString &chave);

    db::Banco &banco_;
    QString chave_;
    QString computador_;
};

}  // namespace ktrm::seguranca
