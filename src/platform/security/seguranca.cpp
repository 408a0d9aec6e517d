/*
 * Keeps users, profiles, menu rights, audit rows and login history in the UCS_ tables, and checks
 * passwords through libsodium. Each change offered with and without an operator ends in one
 * private method, which takes the operator as a pointer, opens a transaction, calls
 * conferirQuemAge, writes and then confirms. Logging in goes through autenticar, which leaves a
 * history row, while acesso merges a user's own rights with those of the profile. The application
 * key limits rights, menu items, audit and history to one program; users and profiles are stored
 * without it.
 */
#include "seguranca.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"

#include <QRandomGenerator>
#include <QSysInfo>
#include <sodium.h>

namespace ktrm::seguranca {

namespace {

// The tables hold flags as the texts SIM and NAO, so every write of one goes through here.
QString simNao(bool valor) { return valor ? QStringLiteral("SIM") : QStringLiteral("NAO"); }

// Reads columns by name, so the statement must select the five listed in camposDoUsuario and
// already stand on a row. A flag is true only for the exact text SIM; an empty or different value
// reads as false.
Usuario lerUsuario(const db::Comando &c)
{
    Usuario u;
    u.login = c.texto(QStringLiteral("Login"));
    u.nome = c.texto(QStringLiteral("Nome"));
    u.perfil = c.texto(QStringLiteral("Perfil"));
    u.administrador = c.texto(QStringLiteral("Administrador")) == QLatin1String("SIM");
    u.auditar = c.texto(QStringLiteral("Auditar")) == QLatin1String("SIM");
    return u;
}

// Leaves out Senha, so no Usuario carries a hash; the two places that verify a password select
// that column themselves. Callers append their own WHERE or ORDER BY, hence the leading space in
// what they add.
const QString camposDoUsuario = QStringLiteral("SELECT Login, Nome, Perfil, Administrador, Auditar FROM UCS_USERS");

}  // namespace

// The result is one text holding algorithm, cost limits, salt and hash, so a single column is
// enough to verify it later. The salt is random: hashing the same password twice gives two
// different texts, and comparing hashes for equality never works. Throws ErroSeguranca when the
// library cannot start or lacks memory.
QString hashDeSenha(const QString &senha)
{
    // sodium_init may be called repeatedly: it returns 0 the first time, 1 when already started
    // and a negative value on failure, so only the last is an error.
    if (sodium_init() < 0)
        throw ErroSeguranca(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia"));
    // confereSenha must encode the same way; another encoding there would refuse every password
    // with accented letters.
    const QByteArray texto = senha.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The interactive limits set the time and memory one hash takes. They are written into the
    // result, so raising them later leaves the stored hashes verifiable.
    if (crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw ErroSeguranca(QStringLiteral("Memória insuficiente para gravar a senha"));
    return QString::fromLatin1(hash);
}

// Answers false instead of throwing, also when the library cannot start or the stored hash is
// empty; a user without a hash therefore cannot log in with any password.
bool confereSenha(const QString &hash, const QString &senha)
{
    if (sodium_init() < 0 || hash.isEmpty())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray texto = senha.toUtf8();
    // The library reads salt and limits from the stored text, repeats the computation and returns
    // 0 on a match.
    return crypto_pwhash_str_verify(h.constData(), texto.constData(), static_cast<unsigned long long>(texto.size()))
           == 0;
}

// A hash of a random text thrown away at once: no password matches it.
static const QString &hashFicticio()
{
    // Computed once per process, on the first call; later calls return the same text.
    static const QString hash = [] {
        QByteArray aleatorio(32, Qt::Uninitialized);
        // fillRange counts 32-bit words, not bytes: 32 / 4 = 8 words fill the whole array. A size
        // that is not a multiple of 4 would leave its last bytes unset.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(aleatorio.data()), aleatorio.size() / 4);
        return hashDeSenha(QString::fromLatin1(aleatorio.toHex()));
    }();
    return hash;
}

// Gives the form in which logins are stored and looked up: " ana " becomes "ANA". Queries compare
// Login for equality, so a lookup that skipped this step would miss the user.
QString normalizarLogin(const QString &login)
{
    return login.trimmed().toUpper();
}

// Keeps a reference to the database, which must outlive this object. An empty computer name is
// replaced by the host name of the machine. Can throw ErroSeguranca, since it computes a hash.
Seguranca::Seguranca(db::Banco &banco, QString chaveDaAplicacao, QString computador)
    : banco_(banco)
    , chave_(std::move(chaveDaAplicacao))
    , computador_(computador.isEmpty() ? QSysInfo::machineHostName() : std::move(computador))
{
    // Made before the first login, which would otherwise take longer for an unknown user.
    hashFicticio();
}

bool Seguranca::haUsuarios()
{
    db::Comando c(banco_, QStringLiteral("SELECT COUNT(*) FROM UCS_USERS"));
    return c.primeira() && c.valor(0).toInt() > 0;
}

// The password is hashed before the transaction opens, so the slow computation does not keep one
// open. The check for existing users runs inside it, together with the insert it guards.
void Seguranca::criarPrimeiroAdministrador(const QString &login, const QString &nome, const QString &senha)
{
    Usuario u;
    u.login = normalizarLogin(login);
    u.nome = nome.trimmed();
    u.administrador = true;
    const QString hash = hashDeSenha(senha);
    db::Transacao transacao(banco_);
    if (haUsuarios())
        throw ErroSeguranca(QStringLiteral("Já existe um usuário cadastrado"));
    if (u.login.isEmpty() || senha.isEmpty())
        throw ErroSeguranca(QStringLiteral("Informe o login e a senha"));
    db::inserir(banco_, QStringLiteral("UCS_USERS"),
                {{QStringLiteral("Login"), u.login},
                 {QStringLiteral("Nome"), u.nome},
                 {QStringLiteral("Senha"), hash},
                 {QStringLiteral("Perfil"), QString()},
                 {QStringLiteral("Administrador"), simNao(true)},
                 {QStringLiteral("Auditar"), simNao(false)}});
    transacao.confirmar();
}

// An unknown login and a wrong password both return nothing; only the history row tells them
// apart. The user's data is read after the password matched, by a second query.
std::optional<Usuario> Seguranca::autenticar(const QString &login, const QString &senha)
{
    const QString chave = normalizarLogin(login);
    db::Comando c(banco_, QStringLiteral("SELECT Senha FROM UCS_USERS WHERE Login = :Login"));
    c.bind(QStringLiteral("Login"), chave);
    if (!c.primeira()) {
        // As long as a wrong password: the time taken does not tell which logins exist.
        confereSenha(hashFicticio(), senha);
        historico(chave, evento::UsuarioDesconhecido);
        return std::nullopt;
    }
    // Column 0 is the stored hash, the only column selected.
    if (!confereSenha(c.texto(0), senha)) {
        historico(chave, evento::SenhaIncorreta);
        return std::nullopt;
    }
    historico(chave, evento::Entrada);
    return usuario(chave);
}

// Normalizes the login itself, so callers may pass it as typed. Nothing is returned when no row
// matches.
std::optional<Usuario> Seguranca::usuario(const QString &login)
{
    db::Comando c(banco_, camposDoUsuario + QStringLiteral(" WHERE Login = :Login"));
    c.bind(QStringLiteral("Login"), normalizarLogin(login));
    if (!c.primeira())
        return std::nullopt;
    return lerUsuario(c);
}

QList<Usuario> Seguranca::usuarios()
{
    db::Comando c(banco_, camposDoUsuario + QStringLiteral(" ORDER BY Login"));
    c.executar();
    QList<Usuario> lista;
    while (c.proxima())
        lista << lerUsuario(c);
    return lista;
}

void Seguranca::incluirUsuario(const Usuario &usuario, const QString &senha) { incluir(nullptr, usuario, senha); }

void Seguranca::incluirUsuario(const QString &quemAge, const Usuario &usuario, const QString &senha)
{
    incluir(&quemAge, usuario, senha);
}

// A null quemAge means the program itself acts and conferirQuemAge lets everything through. Empty
// input is refused before the costly hash is computed.
void Seguranca::incluir(const QString *quemAge, const Usuario &usuario, const QString &senha)
{
    const QString login = normalizarLogin(usuario.login);
    if (login.isEmpty() || senha.isEmpty())
        throw ErroSeguranca(QStringLiteral("Informe o login e a senha"));
    const QString hash = hashDeSenha(senha);
    db::Transacao transacao(banco_);
    // Giving a new user a profile hands out all of that profile's rights, so the operator must
    // hold each of them. With no profile the set is empty and only the administrator flag matters.
    conferirQuemAge(quemAge, usuario.administrador,
                    usuario.perfil.isEmpty() ? QSet<QString>{} : direitosDoPerfil(usuario.perfil));
    // The login is already normalized here, so "ana" is refused when "ANA" exists.
    if (this->usuario(login))
        throw ErroSeguranca(QStringLiteral("Login já cadastrado"));
    db::inserir(banco_, QStringLiteral("UCS_USERS"),
                {{QStringLiteral("Login"), login},
                 {QStringLiteral("Nome"), usuario.nome.trimmed()},
                 {QStringLiteral("Senha"), hash},
                 {QStringLiteral("Perfil"), usuario.perfil},
                 {QStringLiteral("Administrador"), simNao(usuario.administrador)},
                 {QStringLiteral("Auditar"), simNao(usuario.auditar)}});
    transacao.confirmar();
}

// Returns quietly when the change is allowed and throws otherwise. The operator is read from the
// database on each call, so a flag or right taken away since login counts at once.
void Seguranca::conferirQuemAge(const QString *quemAge, bool tocaAdministrador, const QSet<QString> &concedidos)
{
    if (!quemAge)
        return;
    const auto ator = usuario(*quemAge);
    if (!ator)
        throw ErroSeguranca(QStringLiteral("Usuário não cadastrado: ") + normalizarLogin(*quemAge));
    if (ator->administrador)
        return;
    if (tocaAdministrador)
        throw ErroSeguranca(QStringLiteral("Somente um administrador pode alterar um administrador"));
    // Rights held through the profile count as well as the operator's own. An operator holding {A,
    // B} may hand out {B}, but {B, C} is refused because of C.
    const QSet<QString> seus = acesso(ator->login).permitidos;
    for (const QString &item : concedidos)
        if (!seus.contains(item))
            throw ErroSeguranca(QStringLiteral("Não é possível conceder um direito que você não possui"));
}

// Locks the administrators' rows, then counts them: two workstations taking
// away the last two administrators at once take turns, and the second one
// counts what the first left. (PostgreSQL refuses FOR UPDATE beside an
// aggregate, so the keys are read and counted here.)
static int administradores(db::Banco &banco)
{
    // The row locks last until the transaction ends, so the caller must have opened one before
    // calling.
    db::Comando c(banco, QStringLiteral("SELECT Login FROM UCS_USERS WHERE Administrador = 'SIM'")
                             + banco.dialeto().paraAtualizar());
    c.executar();
    int n = 0;
    while (c.proxima())
        ++n;
    return n;
}

void Seguranca::alterarUsuario(const Usuario &usuario) { alterar(nullptr, usuario); }

void Seguranca::alterarUsuario(const QString &quemAge, const Usuario &usuario) { alterar(&quemAge, usuario); }

// Updates name, profile and the two flags of an existing user; the login only finds the row, and
// the password is left to senha().
void Seguranca::alterar(const QString *quemAge, const Usuario &usuario)
{
    const QString login = normalizarLogin(usuario.login);
    db::Transacao transacao(banco_);
    // Taken before the user is read: once the locks are granted, both the count and the row below
    // show what a concurrent change left behind.
    const int administradoresAntes = administradores(banco_);
    const auto antes = this->usuario(login);
    if (!antes)
        throw ErroSeguranca(QStringLiteral("Usuário não cadastrado"));
    if (quemAge) {
        // A new profile may bring rights the user did not have.
        QSet<QString> depois = direitosDoUsuario(login);
        if (!usuario.perfil.isEmpty())
            depois.unite(direitosDoPerfil(usuario.perfil));
        // Only rights the user gains are checked. With own right {X} and a profile giving {Y},
        // moving to a profile giving {Y, Z} makes {X, Y, Z}; less the present {X, Y}, the operator
        // needs to hold just Z. Either flag, the old or the new, makes this a change to an
        // administrator.
        conferirQuemAge(quemAge, antes->administrador || usuario.administrador,
                        depois.subtract(acesso(login).permitidos));
    }
    // Someone must always be able to administer the users.
    if (antes->administrador && !usuario.administrador && administradoresAntes <= 1)
        throw ErroSeguranca(QStringLiteral("Deve haver ao menos um administrador"));
    db::atualizar(banco_, QStringLiteral("UCS_USERS"),
                  {{QStringLiteral("Nome"), usuario.nome.trimmed()},
                   {QStringLiteral("Perfil"), usuario.perfil},
                   {QStringLiteral("Administrador"), simNao(usuario.administrador)},
                   {QStringLiteral("Auditar"), simNao(usuario.auditar)}},
                  QStringLiteral("Login = :Chave"), {{QStringLiteral("Chave"), login}});
    transacao.confirmar();
}

void Seguranca::excluirUsuario(const QString &login) { excluir(nullptr, login); }

void Seguranca::excluirUsuario(const QString &quemAge, const QString &login) { excluir(&quemAge, login); }

// An unknown login is not an error here, unlike in alterar: there is nothing to remove and the
// method returns.
void Seguranca::excluir(const QString *quemAge, const QString &login)
{
    const QString chave = normalizarLogin(login);
    db::Transacao transacao(banco_);
    // Locks and counts before reading the user, in the same order as alterar, so two removals of
    // administrators cannot both see the other one still there.
    const int administradoresAntes = administradores(banco_);
    const auto antes = usuario(chave);
    if (!antes)
        return;
    // Removing a user hands out no rights, so the set is empty and only the administrator rule
    // applies.
    conferirQuemAge(quemAge, antes->administrador, {});
    if (antes->administrador && administradoresAntes <= 1)
        throw ErroSeguranca(QStringLiteral("Deve haver ao menos um administrador"));
    // The rights are stored by login, not tied to the user row: left behind, they would pass to a
    // new user created with the same login.
    db::Comando direitos(banco_, QStringLiteral("DELETE FROM UCS_UACCESS WHERE AppKey = :AppKey AND Login = :Login"));
    direitos.bind(QStringLiteral("AppKey"), chave_).bind(QStringLiteral("Login"), chave).executar();
    db::Comando apaga(banco_, QStringLiteral("DELETE FROM UCS_USERS WHERE Login = :Login"));
    apaga.bind(QStringLiteral("Login"), chave).executar();
    transacao.confirmar();
}

void Seguranca::definirSenha(const QString &login, const QString &senha) { this->senha(nullptr, login, senha); }

void Seguranca::definirSenha(const QString &quemAge, const QString &login, const QString &senha)
{
    this->senha(&quemAge, login, senha);
}

// Shared by both forms of definirSenha and, through them, by trocarSenha. The old password is not
// asked for here; trocarSenha verifies it first.
void Seguranca::senha(const QString *quemAge, const QString &login, const QString &senha)
{
    if (senha.isEmpty())
        throw ErroSeguranca(QStringLiteral("Informe a senha"));
    const QString chave = normalizarLogin(login);
    const QString hash = hashDeSenha(senha);
    db::Transacao transacao(banco_);
    if (quemAge) {
        const auto alvo = usuario(chave);
        // A missing target counts as no administrator and gets past this check; the update below
        // then finds no row and throws.
        conferirQuemAge(quemAge, alvo && alvo->administrador, {});
    }
    if (db::atualizar(banco_, QStringLiteral("UCS_USERS"), {{QStringLiteral("Senha"), hash}},
                      QStringLiteral("Login = :Chave"), {{QStringLiteral("Chave"), chave}})
        == 0)
        throw ErroSeguranca(QStringLiteral("Usuário não cadastrado"));
    transacao.confirmar();
    // Written after the change is confirmed, so a refused or failed change leaves no such history
    // row.
    historico(chave, evento::SenhaAlterada);
}

// False covers an unknown login as well as a wrong current password. An empty new password is not
// reported that way: definirSenha throws ErroSeguranca.
bool Seguranca::trocarSenha(const QString &login, const QString &atual, const QString &nova)
{
    db::Comando c(banco_, QStringLiteral("SELECT Senha FROM UCS_USERS WHERE Login = :Login"));
    c.bind(QStringLiteral("Login"), normalizarLogin(login));
    if (!c.primeira() || !confereSenha(c.texto(0), atual))
        return false;
    // The form without an operator, since knowing the current password is what entitles the user;
    // a non-administrator may hold no special right and still change it.
    definirSenha(login, nova);
    return true;
}

QList<Perfil> Seguranca::perfis()
{
    db::Comando c(banco_, QStringLiteral("SELECT Perfil, Ocultar FROM UCS_PROFILES ORDER BY Perfil"));
    c.executar();
    QList<Perfil> lista;
    while (c.proxima())
        lista << Perfil{c.texto(0), c.texto(1) == QLatin1String("SIM")};
    return lista;
}

// Creates the profile or, when the name exists, changes only its hiding choice. The name is
// trimmed and put in upper case, so " vendas " and "VENDAS" are one profile.
void Seguranca::salvarPerfil(const Perfil &perfil)
{
    const QString nome = perfil.nome.trimmed().toUpper();
    if (nome.isEmpty())
        throw ErroSeguranca(QStringLiteral("Informe o nome do perfil"));
    db::Transacao transacao(banco_);
    // The update reports how many rows it matched; 0 means the profile is new and is inserted
    // instead.
    if (db::atualizar(banco_, QStringLiteral("UCS_PROFILES"), {{QStringLiteral("Ocultar"), simNao(perfil.ocultar)}},
                      QStringLiteral("Perfil = :Chave"), {{QStringLiteral("Chave"), nome}})
        == 0)
        db::inserir(banco_, QStringLiteral("UCS_PROFILES"),
                    {{QStringLiteral("Perfil"), nome}, {QStringLiteral("Ocultar"), simNao(perfil.ocultar)}});
    transacao.confirmar();
}

// Refused while a user still has the profile, who would otherwise keep the name of a profile
// without rights. The profile's rights and its own row go in one transaction.
void Seguranca::excluirPerfil(const QString &nome)
{
    db::Transacao transacao(banco_);
    db::Comando usado(banco_, QStringLiteral("SELECT COUNT(*) FROM UCS_USERS WHERE Perfil = :Perfil"));
    usado.bind(QStringLiteral("Perfil"), nome);
    if (usado.primeira() && usado.valor(0).toInt() > 0)
        throw ErroSeguranca(QStringLiteral("Perfil em uso por algum usuário"));
    db::Comando direitos(banco_, QStringLiteral("DELETE FROM UCS_PACCESS WHERE Perfil = :Perfil"));
    direitos.bind(QStringLiteral("Perfil"), nome).executar();
    db::Comando apaga(banco_, QStringLiteral("DELETE FROM UCS_PROFILES WHERE Perfil = :Perfil"));
    apaga.bind(QStringLiteral("Perfil"), nome).executar();
    transacao.confirmar();
}

// Running it again with the same list adds no rows, because each item is updated first and
// inserted only when no row matched. Items absent from the list stay in the table.
void Seguranca::registrarItens(const QList<ItemDeMenu> &itens)
{
    db::Transacao transacao(banco_);
    for (const ItemDeMenu &item : itens) {
        if (db::atualizar(banco_, QStringLiteral("UCS_PROGS"), {{QStringLiteral("Legenda"), item.legenda}},
                          QStringLiteral("AppKey = :Chave AND Item = :Nome"),
                          {{QStringLiteral("Chave"), chave_}, {QStringLiteral("Nome"), item.nome}})
            == 0)
            db::inserir(banco_, QStringLiteral("UCS_PROGS"),
                        {{QStringLiteral("AppKey"), chave_},
                         {QStringLiteral("Item"), item.nome},
                         {QStringLiteral("Legenda"), item.legenda}});
    }
    transacao.confirmar();
}

QList<ItemDeMenu> Seguranca::itens()
{
    db::Comando c(banco_, QStringLiteral("SELECT Item, Legenda FROM UCS_PROGS WHERE AppKey = :AppKey ORDER BY Item"));
    c.bind(QStringLiteral("AppKey"), chave_).executar();
    QList<ItemDeMenu> lista;
    while (c.proxima())
        lista << ItemDeMenu{c.texto(0), c.texto(1)};
    return lista;
}

// Serves both rights tables, which differ in name and key column. Identifiers cannot be bound as
// parameters, so those two are placed in the text and come from literals in this file; the values
// are bound. Only rows with Permitido '1' count as rights.
QSet<QString> Seguranca::direitos(const QString &tabela, const QString &coluna, const QString &chave)
{
    db::Comando c(banco_, QStringLiteral("SELECT Item FROM %1 WHERE AppKey = :AppKey AND %2 = :Chave AND Permitido = '1'")
                              .arg(tabela, coluna));
    c.bind(QStringLiteral("AppKey"), chave_).bind(QStringLiteral("Chave"), chave).executar();
    QSet<QString> itens;
    while (c.proxima())
        itens.insert(c.texto(0));
    return itens;
}

// Replaces the whole set for one user or profile in this application: what is not in itens is
// lost, and an empty set removes everything.
void Seguranca::definirDireitos(const QString *quemAge, const QString &tabela, const QString &coluna,
                                const QString &chave, const QSet<QString> &itens)
{
    db::Transacao transacao(banco_);
    if (quemAge) {
        const bool doUsuario = tabela == QLatin1String("UCS_UACCESS");
        const auto alvo = doUsuario ? usuario(chave) : std::nullopt;
        QSet<QString> concedidos = itens;
        // Leaves only what is being added. For a profile holding {A, B} and a new set {B, C}, just
        // C is checked against the operator. For a user, rights already coming from the profile
        // are not additions either.
        concedidos.subtract(doUsuario ? acesso(chave).permitidos : direitos(tabela, coluna, chave));
        // A profile has no target user, so only the added rights are checked for it.
        conferirQuemAge(quemAge, alvo && alvo->administrador, concedidos);
    }
    db::Comando apaga(banco_, QStringLiteral("DELETE FROM %1 WHERE AppKey = :AppKey AND %2 = :Chave").arg(tabela, coluna));
    // The old rows must go before the inserts, or rights present in both sets would be stored
    // twice.
    apaga.bind(QStringLiteral("AppKey"), chave_).bind(QStringLiteral("Chave"), chave).executar();
    for (const QString &item : itens)
        db::inserir(banco_, tabela,
                    {{QStringLiteral("AppKey"), chave_},
                     {coluna, chave},
                     {QStringLiteral("Item"), item},
                     {QStringLiteral("Permitido"), QStringLiteral("1")}});
    transacao.confirmar();
}

QSet<QString> Seguranca::direitosDoUsuario(const QString &login)
{
    return direitos(QStringLiteral("UCS_UACCESS"), QStringLiteral("Login"), normalizarLogin(login));
}

QSet<QString> Seguranca::direitosDoPerfil(const QString &perfil)
{
    return direitos(QStringLiteral("UCS_PACCESS"), QStringLiteral("Perfil"), perfil);
}

void Seguranca::definirDireitosDoUsuario(const QString &login, const QSet<QString> &itens)
{
    definirDireitos(nullptr, QStringLiteral("UCS_UACCESS"), QStringLiteral("Login"), normalizarLogin(login), itens);
}

void Seguranca::definirDireitosDoPerfil(const QString &perfil, const QSet<QString> &itens)
{
    definirDireitos(nullptr, QStringLiteral("UCS_PACCESS"), QStringLiteral("Perfil"), perfil, itens);
}

void Seguranca::definirDireitosDoUsuario(const QString &quemAge, const QString &login, const QSet<QString> &itens)
{
    definirDireitos(&quemAge, QStringLiteral("UCS_UACCESS"), QStringLiteral("Login"), normalizarLogin(login), itens);
}

void Seguranca::definirDireitosDoPerfil(const QString &quemAge, const QString &perfil, const QSet<QString> &itens)
{
    definirDireitos(&quemAge, QStringLiteral("UCS_PACCESS"), QStringLiteral("Perfil"), perfil, itens);
}

// An unknown login gives an empty Acesso, which permits nothing. For an administrator permitidos
// holds just the stored rights; it is the flag that makes permite() accept every item.
Acesso Seguranca::acesso(const QString &login)
{
    Acesso a;
    const auto u = usuario(login);
    if (!u)
        return a;
    a.administrador = u->administrador;
    a.permitidos = direitosDoUsuario(u->login);
    if (!u->perfil.isEmpty()) {
        a.permitidos.unite(direitosDoPerfil(u->perfil));
        db::Comando c(banco_, QStringLiteral("SELECT Ocultar FROM UCS_PROFILES WHERE Perfil = :Perfil"));
        c.bind(QStringLiteral("Perfil"), u->perfil);
        // A profile name without a row in UCS_PROFILES leaves ocultar false, so items without
        // right are disabled, not hidden.
        a.ocultar = c.primeira() && c.texto(0) == QLatin1String("SIM");
    }
    return a;
}

// False for an unknown login, as for a user whose menu use is not audited.
bool Seguranca::auditando(const QString &login)
{
    const auto u = usuario(login);
    return u && u->auditar;
}

// Writes one finished use of a menu item, with start and end as the caller measured them. It does
// not look at the user's auditar flag; auditando answers that.
void Seguranca::auditar(const QString &login, const QString &item, const QDateTime &inicio, const QDateTime &fim)
{
    db::Transacao transacao(banco_);
    db::inserir(banco_, QStringLiteral("UCS_AUDIT"),
                {{QStringLiteral("AppKey"), chave_},
                 {QStringLiteral("Login"), login},
                 {QStringLiteral("Item"), item},
                 {QStringLiteral("Inicio"), inicio},
                 {QStringLiteral("Fim"), fim},
                 {QStringLiteral("Computador"), computador_}});
    transacao.confirmar();
}

// The time comes from the database server, not the workstation, so rows written by several
// computers follow one clock. The login need not exist: autenticar also records unknown ones.
void Seguranca::historico(const QString &login, const QString &evento)
{
    db::Transacao transacao(banco_);
    db::inserir(banco_, QStringLiteral("UCS_HISTORY"),
                {{QStringLiteral("AppKey"), chave_},
                 {QStringLiteral("Login"), login},
                 {QStringLiteral("DataHora"), banco_.dataHoraServidor()},
                 {QStringLiteral("Evento"), evento},
                 {QStringLiteral("Computador"), computador_}});
    transacao.confirmar();
}

}  // namespace ktrm::seguranca
