#pragma once
// The program's one database connection, on SQLite (embedded) or PostgreSQL
// (several workstations), with the few pieces every rule needs: transactions,
// statements with bound parameters, the server's clock and error classes.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "leitor_de_linhas.h"

namespace ktrm::db {

class Catalogo;
class Dialeto;
struct Coluna;

enum class Motor { SQLite, PostgreSQL };

QString nomeDoMotor(Motor motor);

struct ConfiguracaoBanco {
    Motor motor = Motor::SQLite;
    QString arquivo;            // SQLite: the database file
    QString servidor;           // PostgreSQL: host name or address
    int porta = 5432;
    QString baseDeDados = QStringLiteral("Cesta");
    QString login;
    QString senha;
    // PostgreSQL: how long, after a COMMIT whose reply never came back, the
    // program keeps trying to reach the server to learn whether it committed.
    int esperaPelaConfirmacaoMs = 8000;
};

enum class TipoDeErro {
    ChaveDuplicada,   // a unique or primary key would repeat
    Referencia,       // a foreign key refuses the change
    Ocupado,          // lock timeout, deadlock or serialization failure
    Conexao,          // the server cannot be reached or went away
    Outro,
};

class ErroBanco : public std::runtime_error {
public:
    explicit ErroBanco(const QSqlError &erro, Motor motor, const QString &sql = {});
    explicit ErroBanco(const QString &texto, TipoDeErro tipo = TipoDeErro::Outro);
    // A COMMIT went out and the connection dropped before its reply, and the
    // server could not be reached again to ask how it ended: the work may be
    // saved or not. A connection error (the server is away), whose text
    // tells the operator to check before doing it again.
    static ErroBanco incerto();

    TipoDeErro tipo() const { return tipo_; }
    bool resultadoIncerto() const { return incerto_; }
    QString codigoNativo() const { return codigo_; }
    // The server's own text, shown after a window's fixed message.
    QString textoDoServidor() const { return texto_; }

private:
    TipoDeErro tipo_ = TipoDeErro::Outro;
    QString codigo_;
    QString texto_;
    bool incerto_ = false;
};

TipoDeErro classificar(Motor motor, const QString &codigoNativo);

// What the operator reads when the database cannot be reached.
inline const QString SemConexao = QStringLiteral("Sem conexão com o banco de dados");
// What the operator reads when a save may or may not have been recorded;
// the windows show it in place of their own "not done" message.
inline const QString MensagemResultadoIncerto =
    QStringLiteral("A conexão com o banco de dados caiu ao confirmar a gravação e o servidor não voltou a "
                   "responder a tempo: a operação pode ter sido gravada. Confira se ela foi feita antes de repeti-la.");
// A message a window composed for a failure: when the failure was a save of
// unknown outcome, that outcome alone, whatever the window's own text said
// ("não efetuada", "nenhum registro foi alterado"); otherwise as it stands.
QString TextoVerdadeiro(const QString &mensagem);

// How long one statement may run before the server cancels it.
constexpr int TempoMaximoDeComandoEmSegundos = 300;

class Banco {
public:
    explicit Banco(ConfiguracaoBanco configuracao, QString nomeDaConexao = {});
    ~Banco();
    Banco(const Banco &) = delete;
    Banco &operator=(const Banco &) = delete;

    void abrir();
    void fechar();
    bool aberto() const;

    Motor motor() const { return configuracao_.motor; }
    const ConfiguracaoBanco &configuracao() const { return configuracao_; }
    // The files SQLite keeps for this connection, absolute: the database,
    // its log, its shared memory and the rollback journal (none on
    // PostgreSQL). They are SQLite's alone: closing any other descriptor of
    // one in this process drops SQLite's locks on it, so no file the program
    // writes may be one of them (files::writeRefusal).
    QStringList arquivos() const;
    QSqlDatabase conexao() const;
    const Dialeto &dialeto() const { return *dialeto_; }

    // The schema is what lets every write cut texts to their columns.
    void definirCatalogo(const Catalogo *catalogo) { catalogo_ = catalogo; }
    const Catalogo *catalogo() const { return catalogo_; }

    bool emTransacao() const { return emTransacao_; }
    // A connection error was seen: the connection is opened again before the
    // next statement outside a transaction, or the next transaction; never
    // inside one, where the work already done was lost with the connection.
    bool perdida() const { return perdida_; }

    // Read from the server at each call, never cached.
    QDateTime dataHoraServidor();
    QDate dataServidor() { return dataHoraServidor().date(); }
    // "HH:mm:ss", read as text: nothing to parse, no time-zone lookup.
    QString horaServidor();

    // Runs a statement without parameters (schema changes, pragmas).
    void executar(const QString &sql);

    // Statements sent to the server so far on this connection (transaction
    // control included): the round trips a rule costs, for tests and benchmarks.
    qint64 comandosExecutados() const { return comandos_; }

    // Work a rule leaves for the end of the current transaction, one per key:
    // run just before COMMIT, in the order first registered, and dropped on
    // any other way out. A rule that would write one row again and again in
    // one transaction keeps the value itself and writes it once here.
    class Pendencia {
    public:
        virtual ~Pendencia() = default;
        virtual void concluir(Banco &banco) = 0;
    };
    Pendencia *pendencia(const QString &chave) const;
    Pendencia &registrarPendencia(const QString &chave, std::unique_ptr<Pendencia> pendencia);

private:
    friend class Transacao;
    friend class Comando;

    // Statements are prepared once per connection and reused: on PostgreSQL
    // each prepare is a round trip. A statement already in use by a live
    // Comando is not shared; a second one gets a statement of its own.
    struct Preparado {
        QSqlQuery query;
        bool emUso = false;
    };
    std::shared_ptr<Preparado> reservar(const QString &sql);
    void esquecerPreparados();
    void abrirSQLite(QSqlDatabase &db);
    // Outside a transaction, a lost connection is opened again.
    void garantirConexao();
    // Throws the error; a connection error marks the connection as lost.
    [[noreturn]] void falhou(const QSqlError &erro, const QString &sql);
    void concluirPendencias();
    // PostgreSQL: "BEGIN" and, in the same round trip, the transaction's id.
    QString iniciarTransacao();
    // After the COMMIT of transaction `id` lost its connection: connected
    // again, asks the server how it ended, waiting while it is still in
    // progress, for at most `esperaPelaConfirmacaoMs`. Committed: returns.
    // Aborted: throws `perdido`. Not known in time: ErroBanco::incerto().
    void resolverConfirmacaoPerdida(const QString &id, const ErroBanco &perdido);

    std::vector<std::pair<QString, std::unique_ptr<Pendencia>>> pendencias_;
    qint64 comandos_ = 0;

    QHash<QString, std::shared_ptr<Preparado>> preparados_;
    ConfiguracaoBanco configuracao_;
    QString nomeDaConexao_;
    std::unique_ptr<Dialeto> dialeto_;
    const Catalogo *catalogo_ = nullptr;
    bool emTransacao_ = false;
    bool perdida_ = false;
};

// One transaction on the connection: commit is explicit, every other way out
// rolls back. Transactions never nest. On SQLite it begins IMMEDIATE so two
// workstations serialize at the start instead of failing at the first write.
// On PostgreSQL a COMMIT whose reply is lost with the connection is settled
// here, for every rule: confirmar() returns when the server did commit, and
// otherwise throws (a plain connection error when it did not, one of
// unknown outcome, ErroBanco::incerto(), when it could not be
// asked in time).
class Transacao {
public:
    explicit Transacao(Banco &banco);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    void confirmar();
    void desfazer();
    bool ativa() const { return ativa_; }

private:
    Banco &banco_;
    bool ativa_ = false;
    QString id_;   // PostgreSQL: the transaction's id on the server
};

// A statement with named parameters. Given the table it writes, text values
// bound to that table's columns are cut to the column width (by characters)
// and fixed-width texts are stored without trailing blanks.
class Comando {
public:
    Comando(Banco &banco, const QString &sql, const QString &tabela = {});
    ~Comando();
    Comando(const Comando &) = delete;
    Comando &operator=(const Comando &) = delete;

    // Name with or without the leading ':'.
    Comando &bind(const QString &nome, const QVariant &valor);
    // Binds a value cut by the width of "Tabela.Coluna".
    Comando &bind(const QString &nome, const QVariant &valor, const QString &colunaDoCatalogo);
    // By position (from 0) in a statement of "?" marks, the catalogue's
    // column looked up once by the caller (null: written as it is). A batch
    // binds thousands of values per statement: no name is built or searched.
    Comando &bind(int posicao, const QVariant &valor, const Coluna *coluna);

    Comando &executar();
    bool proxima();
    bool primeira();   // executes and moves to the first row; false when there is none
    QVariant valor(int indice) const;
    // By name through the row reader: the name's position is looked up once
    // per execution. A name the statement lacks throws, naming it.
    QVariant valor(const QString &coluna) const { return leitor_.valor(coluna); }
    // A text column read trimmed; NULL reads as "".
    QString texto(const QString &coluna) const { return leitor_.texto(coluna); }
    QString texto(int indice) const;
    int linhasAfetadas() const;
    QSqlQuery &query() { return *query_; }

private:
    QVariant paraGravar(const QVariant &valor, const QString &tabela, const QString &coluna) const;
    static QVariant paraGravar(const QVariant &valor, const Coluna *coluna);
    // Takes a prepared statement of the connection as it is now.
    void preparar();

    Banco &banco_;
    std::shared_ptr<Banco::Preparado> preparado_;   // a reused statement, or one of its own
    QSqlQuery *query_ = nullptr;
    LeitorDeLinhas leitor_;
    QString sql_;
    QString tabela_;
};

// Dates travel as text ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"), which both
// engines read into their date columns; these read them back either way.
QDate comoData(const QVariant &valor);
QDateTime comoDataHora(const QVariant &valor);

}  // namespace ktrm::db
