#include "banco.h"

#include "catalogo.h"
#include "dialeto.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <utility>

#include <sys/stat.h>

namespace ktrm::db {

QString nomeDoMotor(Motor motor)
{
    return motor == Motor::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

TipoDeErro classificar(Motor motor, const QString &codigo)
{
    if (motor == Motor::SQLite) {
        // Extended result codes: the low byte is the primary code.
        bool ok = false;
        const int valor = codigo.toInt(&ok);
        if (!ok)
            return TipoDeErro::Outro;
        if (valor == 1555 || valor == 2067)   // CONSTRAINT_PRIMARYKEY, CONSTRAINT_UNIQUE
            return TipoDeErro::ChaveDuplicada;
        if (valor == 787)                      // CONSTRAINT_FOREIGNKEY
            return TipoDeErro::Referencia;
        const int primario = valor & 0xff;
        if (primario == 5 || primario == 6)    // BUSY, LOCKED
            return TipoDeErro::Ocupado;
        if (primario == 14 || primario == 10 || primario == 26)   // CANTOPEN, IOERR, NOTADB
            return TipoDeErro::Conexao;
        return TipoDeErro::Outro;
    }
    if (codigo == QLatin1String("23505"))
        return TipoDeErro::ChaveDuplicada;
    if (codigo == QLatin1String("23503"))
        return TipoDeErro::Referencia;
    if (codigo == QLatin1String("40001") || codigo == QLatin1String("40P01")
        || codigo == QLatin1String("55P03"))
        return TipoDeErro::Ocupado;
    if (codigo.startsWith(QLatin1String("08")) || codigo.startsWith(QLatin1String("57P")))
        return TipoDeErro::Conexao;
    return TipoDeErro::Outro;
}

static QString textoDoErro(const QSqlError &erro)
{
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.driverText().trimmed();
    return texto;
}

// PostgreSQL gives every error of the server a SQLSTATE; an error without
// one comes from the client library losing the server ("server closed the
// connection unexpectedly", "no connection to the server"). A statement on a
// connection that is not open fails with no error at all.
static TipoDeErro tipoDoErro(const QSqlError &erro, Motor motor)
{
    const QString codigo = erro.nativeErrorCode();
    if (!codigo.isEmpty())
        return classificar(motor, codigo);
    if (erro.type() == QSqlError::ConnectionError || erro.type() == QSqlError::NoError
        || textoDoErro(erro).isEmpty() || motor == Motor::PostgreSQL)
        return TipoDeErro::Conexao;
    return TipoDeErro::Outro;
}

// A connection error always reads as one, with the library's words after it when it has any.
static QString textoLegivel(const QSqlError &erro, TipoDeErro tipo)
{
    const QString texto = textoDoErro(erro);
    if (tipo != TipoDeErro::Conexao)
        return texto;
    return texto.isEmpty() ? SemConexao : SemConexao + QStringLiteral(": ") + texto;
}

ErroBanco::ErroBanco(const QSqlError &erro, Motor motor, const QString &sql)
    : std::runtime_error((textoLegivel(erro, tipoDoErro(erro, motor))
                          + (sql.isEmpty() ? QString() : QStringLiteral(" [") + sql + QLatin1Char(']')))
                             .toStdString())
    , tipo_(tipoDoErro(erro, motor))
    , codigo_(erro.nativeErrorCode())
    , texto_(textoLegivel(erro, tipo_))
{
}

ErroBanco::ErroBanco(const QString &texto, TipoDeErro tipo)
    : std::runtime_error(texto.toStdString())
    , tipo_(tipo)
    , texto_(texto)
{
}

ErroBanco ErroBanco::incerto()
{
    ErroBanco e(MensagemResultadoIncerto, TipoDeErro::Conexao);
    e.incerto_ = true;
    return e;
}

QString TextoVerdadeiro(const QString &mensagem)
{
    // Windows put the server's text after their own fixed message, which
    // says the work was not done: here that is not known.
    const qsizetype onde = mensagem.indexOf(MensagemResultadoIncerto);
    return onde < 0 ? mensagem : mensagem.mid(onde);
}

// ---------------------------------------------------------------------------

// A server that stops answering is given up after a few minutes instead of
// freezing the workstation: keepalives find a dead peer, the user timeout
// bounds unacknowledged sends, and the server cancels a statement that runs
// longer than the system allows.
static QString opcoesDoPostgreSQL(int segundosParaConectar)
{
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=60;"
                          "keepalives_interval=10;keepalives_count=6;tcp_user_timeout=120000;"
                          "options='-c statement_timeout=%2'")
        .arg(segundosParaConectar)
        .arg(TempoMaximoDeComandoEmSegundos * 1000);
}

static constexpr int SegundosParaConectar = 15;

static QString novoNomeDeConexao()
{
    static QAtomicInt contador;
    return QStringLiteral("ktrm-%1").arg(contador.fetchAndAddRelaxed(1) + 1);
}

Banco::Banco(ConfiguracaoBanco configuracao, QString nomeDaConexao)
    : configuracao_(std::move(configuracao))
    , nomeDaConexao_(nomeDaConexao.isEmpty() ? novoNomeDeConexao() : std::move(nomeDaConexao))
    , dialeto_(Dialeto::para(configuracao_.motor))
{
}

Banco::~Banco()
{
    esquecerPreparados();
    fechar();
    if (QSqlDatabase::contains(nomeDaConexao_))
        QSqlDatabase::removeDatabase(nomeDaConexao_);
}

QSqlDatabase Banco::conexao() const
{
    return QSqlDatabase::database(nomeDaConexao_, false);
}

bool Banco::aberto() const
{
    return QSqlDatabase::contains(nomeDaConexao_) && conexao().isOpen();
}

// Created readable by its owner only: the database holds every password
// hash and the mail password. SQLite gives its -wal and -shm files the
// database file's mode, and the mask covers the moment they appear.
class MascaraDeArquivos {
public:
    MascaraDeArquivos() { anterior_ = ::umask(077); }
    ~MascaraDeArquivos() { ::umask(anterior_); }

private:
    mode_t anterior_;
};

QStringList Banco::arquivos() const
{
    if (motor() != Motor::SQLite || configuracao_.arquivo.isEmpty()
        || configuracao_.arquivo == QLatin1String(":memory:"))
        return {};
    const QString banco = QFileInfo(configuracao_.arquivo).absoluteFilePath();
    return {banco, banco + QStringLiteral("-wal"), banco + QStringLiteral("-shm"), banco + QStringLiteral("-journal")};
}

void Banco::abrirSQLite(QSqlDatabase &db)
{
    MascaraDeArquivos mascara;
    if (!db.open()) {
        perdida_ = true;
        throw ErroBanco(db.lastError(), motor());
    }
    // Before anything else: a brand-new file opened by several workstations
    // at once has them all wait for each other from the first statement.
    executar(QStringLiteral("PRAGMA busy_timeout=60000"));
    // Switching to WAL needs the file to itself, and SQLite refuses at once
    // (without waiting) a connection that would otherwise deadlock; it tries
    // again while others finish theirs.
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        try {
            Comando modo(*this, QStringLiteral("PRAGMA journal_mode"));
            if (modo.primeira() && modo.texto(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
                break;
        } catch (const ErroBanco &e) {
            if (e.tipo() != TipoDeErro::Ocupado || relogio.elapsed() > 60000)
                throw;
        }
        try {
            executar(QStringLiteral("PRAGMA journal_mode=WAL"));
            break;
        } catch (const ErroBanco &e) {
            if (e.tipo() != TipoDeErro::Ocupado || relogio.elapsed() > 60000)
                throw;
        }
        QThread::msleep(20 + QRandomGenerator::global()->bounded(30));
    }
    executar(QStringLiteral("PRAGMA foreign_keys=ON"));
    executar(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

void Banco::abrir()
{
    if (aberto())
        return;
    QSqlDatabase db;
    if (QSqlDatabase::contains(nomeDaConexao_)) {
        db = conexao();
    } else if (motor() == Motor::SQLite) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeDaConexao_);
        db.setDatabaseName(configuracao_.arquivo);
        // Another workstation's write waits instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeDaConexao_);
        db.setHostName(configuracao_.servidor);
        db.setPort(configuracao_.porta);
        db.setDatabaseName(configuracao_.baseDeDados);
        db.setUserName(configuracao_.login);
        db.setPassword(configuracao_.senha);
        db.setConnectOptions(opcoesDoPostgreSQL(SegundosParaConectar));
    }
    perdida_ = false;
    if (motor() == Motor::SQLite) {
        abrirSQLite(db);
    } else {
        if (!db.open()) {
            perdida_ = true;   // the next statement tries again
            throw ErroBanco(db.lastError(), motor());
        }
        executar(QStringLiteral("SET client_min_messages TO warning"));
        // Statements are prepared once and reused; after five runs the server
        // would switch to a plan made without the values and keep it, and for
        // skewed keys (one company's records) that plan scans. Plan each run.
        executar(QStringLiteral("SET plan_cache_mode TO force_custom_plan"));
    }
}

void Banco::garantirConexao()
{
    if (emTransacao_ || !perdida_)
        return;
    fechar();
    abrir();
}

void Banco::falhou(const QSqlError &erro, const QString &sql)
{
    ErroBanco e(erro, motor(), sql);
    if (e.tipo() == TipoDeErro::Conexao)
        perdida_ = true;
    throw e;
}

void Banco::fechar()
{
    esquecerPreparados();
    if (!QSqlDatabase::contains(nomeDaConexao_))
        return;
    {
        QSqlDatabase db = conexao();
        if (db.isOpen())
            db.close();
    }
    emTransacao_ = false;
    pendencias_.clear();
}

void Banco::executar(const QString &sql)
{
    // A schema change may change what a prepared statement returns.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(ALTER|CREATE|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql).hasMatch())
        esquecerPreparados();
    garantirConexao();
    QSqlQuery q(conexao());
    ++comandos_;
    if (!q.exec(sql))
        falhou(q.lastError(), sql);
}

// PostgreSQL's driver streams forward-only results from the connection, and
// any other statement run meanwhile discards the rest: a loop that writes
// while it reads would stop early. There the whole result is fetched first.
static bool somenteAvante(Motor motor)
{
    return motor == Motor::SQLite;
}

std::shared_ptr<Banco::Preparado> Banco::reservar(const QString &sql)
{
    auto it = preparados_.find(sql);
    if (it != preparados_.end()) {
        if ((*it)->emUso)
            return nullptr;
        (*it)->emUso = true;
        return *it;
    }
    if (preparados_.size() >= 500)
        esquecerPreparados();
    auto novo = std::make_shared<Preparado>();
    novo->query = QSqlQuery(conexao());
    novo->query.setForwardOnly(somenteAvante(motor()));
    if (!novo->query.prepare(sql))
        falhou(novo->query.lastError(), sql);
    novo->emUso = true;
    preparados_.insert(sql, novo);
    return novo;
}

void Banco::esquecerPreparados()
{
    // Statements still held by a live Comando stay alive through it.
    preparados_.clear();
}

QString Banco::horaServidor()
{
    Comando c(*this, QStringLiteral("SELECT ") + dialeto_->horaAgora());
    if (!c.primeira())
        throw ErroBanco(QStringLiteral("O servidor não informou a hora"));
    return c.valor(0).toString();
}

Banco::Pendencia *Banco::pendencia(const QString &chave) const
{
    for (const auto &[nome, p] : pendencias_)
        if (nome == chave)
            return p.get();
    return nullptr;
}

Banco::Pendencia &Banco::registrarPendencia(const QString &chave, std::unique_ptr<Pendencia> pendencia)
{
    if (!emTransacao_)
        throw ErroBanco(QStringLiteral("Pendência fora de uma transação"));
    if (Pendencia *existente = this->pendencia(chave))
        return *existente;
    pendencias_.emplace_back(chave, std::move(pendencia));
    return *pendencias_.back().second;
}

void Banco::concluirPendencias()
{
    for (auto &[nome, p] : pendencias_)
        p->concluir(*this);
    pendencias_.clear();
}

QString Banco::iniciarTransacao()
{
    if (motor() != Motor::PostgreSQL) {
        executar(dialeto_->inicioDeTransacao());
        return {};
    }
    // The id comes back with the BEGIN, in one message and one round trip:
    // the driver keeps the first result of a message, so the SELECT comes
    // first, and the BEGIN after it takes the statement before it into the
    // transaction it opens. Taking the id gives even a read-only transaction
    // one, which costs the server a commit record but no wait for the disk.
    static const QString inicio = QStringLiteral("SELECT CAST(pg_current_xact_id() AS text); BEGIN");
    garantirConexao();
    QSqlQuery q(conexao());
    ++comandos_;
    if (!q.exec(inicio))
        falhou(q.lastError(), inicio);
    return q.next() ? q.value(0).toString() : QString();
}

void Banco::resolverConfirmacaoPerdida(const QString &id, const ErroBanco &perdido)
{
    QDeadlineTimer limite(std::max(0, configuracao_.esperaPelaConfirmacaoMs));
    // Each try to connect gives up with the time left (libpq takes 2 s at least).
    const auto conectarEmAte = [this](qint64 ms) {
        if (QSqlDatabase::contains(nomeDaConexao_))
            conexao().setConnectOptions(opcoesDoPostgreSQL(int(std::max<qint64>(2, (ms + 999) / 1000))));
    };
    for (;;) {
        QString estado;
        try {
            fechar();
            conectarEmAte(limite.remainingTime());
            abrir();
            conectarEmAte(SegundosParaConectar * 1000);
            Comando c(*this, QStringLiteral("SELECT pg_xact_status(CAST(:id AS xid8))"));
            c.bind(QStringLiteral("id"), id);
            estado = c.primeira() ? c.texto(0) : QString();
        } catch (const ErroBanco &e) {
            conectarEmAte(SegundosParaConectar * 1000);
            if (e.tipo() != TipoDeErro::Conexao)
                throw ErroBanco::incerto();
            perdida_ = true;   // still away: tried again below, and before the next statement
        }
        if (estado == QLatin1String("committed"))
            return;
        if (estado == QLatin1String("aborted"))
            throw perdido;
        // "in progress": the server has not finished with the COMMIT yet. No
        // state at all: the id is too old to be known any longer.
        if (limite.hasExpired() || (!perdida_ && estado.isEmpty()))
            throw ErroBanco::incerto();
        QThread::msleep(quint64(std::clamp<qint64>(limite.remainingTime(), 1, 100)));
    }
}

QDateTime Banco::dataHoraServidor()
{
    Comando c(*this, QStringLiteral("SELECT ") + dialeto_->agora());
    if (!c.primeira())
        throw ErroBanco(QStringLiteral("O servidor não informou a data"));
    return comoDataHora(c.valor(0));
}

// ---------------------------------------------------------------------------

Transacao::Transacao(Banco &banco)
    : banco_(banco)
{
    if (banco_.emTransacao_)
        throw ErroBanco(QStringLiteral("Transação já iniciada nesta conexão"));
    try {
        id_ = banco_.iniciarTransacao();
    } catch (const ErroBanco &e) {
        // A server restarted since the last statement: nothing was done yet,
        // so a new connection is as good as the old one.
        if (e.tipo() != TipoDeErro::Conexao)
            throw;
        id_ = banco_.iniciarTransacao();
    }
    banco_.emTransacao_ = true;
    ativa_ = true;
}

Transacao::~Transacao()
{
    if (!ativa_)
        return;
    try {
        desfazer();
    } catch (...) {
        // A lost connection has already undone the work.
    }
}

void Transacao::confirmar()
{
    if (!ativa_)
        throw ErroBanco(QStringLiteral("Nenhuma transação ativa"));
    ativa_ = false;
    // A failed COMMIT or work before it: rolled back, when the connection is
    // still there to say so.
    const auto encerrarComFalha = [this] {
        banco_.pendencias_.clear();
        banco_.emTransacao_ = false;
        try {
            if (!banco_.perdida_)
                banco_.executar(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    };
    try {
        banco_.concluirPendencias();
    } catch (...) {
        encerrarComFalha();
        throw;
    }
    try {
        banco_.executar(QStringLiteral("COMMIT"));
    } catch (const ErroBanco &e) {
        // The COMMIT went out and the connection with it: the server may have
        // committed without the reply coming back. Only the server knows, and
        // the operator must be told what it did.
        if (e.tipo() == TipoDeErro::Conexao && !id_.isEmpty()) {
            banco_.emTransacao_ = false;
            banco_.resolverConfirmacaoPerdida(id_, e);
            return;
        }
        encerrarComFalha();
        throw;
    }
    banco_.emTransacao_ = false;
}

void Transacao::desfazer()
{
    if (!ativa_)
        return;
    ativa_ = false;
    banco_.emTransacao_ = false;
    banco_.pendencias_.clear();
    // A lost connection took the transaction with it.
    if (!banco_.perdida_)
        banco_.executar(QStringLiteral("ROLLBACK"));
}

// ---------------------------------------------------------------------------

Comando::Comando(Banco &banco, const QString &sql, const QString &tabela)
    : banco_(banco)
    , sql_(sql)
    , tabela_(tabela)
{
    banco.garantirConexao();
    try {
        preparar();
    } catch (const ErroBanco &e) {
        // A server restarted since the last statement: preparing runs
        // nothing, so outside a transaction a new connection simply takes over.
        if (e.tipo() != TipoDeErro::Conexao || banco_.emTransacao_)
            throw;
        banco_.garantirConexao();
        preparar();
    }
}

void Comando::preparar()
{
    preparado_ = banco_.reservar(sql_);
    if (!preparado_) {
        auto proprio = std::make_shared<Banco::Preparado>();
        proprio->query = QSqlQuery(banco_.conexao());
        proprio->query.setForwardOnly(somenteAvante(banco_.motor()));
        if (!proprio->query.prepare(sql_))
            banco_.falhou(proprio->query.lastError(), sql_);
        preparado_ = std::move(proprio);
    }
    query_ = &preparado_->query;
    leitor_ = LeitorDeLinhas(*query_);
}

Comando::~Comando()
{
    // Ends the statement's cursor, so SQLite releases its read snapshot.
    query_->finish();
    preparado_->emUso = false;
}

static QString semDoisPontos(const QString &nome)
{
    return nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome;
}

QVariant Comando::paraGravar(const QVariant &valor, const QString &tabela, const QString &coluna) const
{
    const Coluna *c = nullptr;
    if (valor.typeId() == QMetaType::QString && !tabela.isEmpty() && banco_.catalogo())
        if (const Tabela *t = banco_.catalogo()->tabela(tabela))
            c = t->coluna(coluna);
    return paraGravar(valor, c);
}

QVariant Comando::paraGravar(const QVariant &valor, const Coluna *coluna)
{
    switch (valor.typeId()) {
    case QMetaType::QDate: {
        const QDate d = valor.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime d = valor.toDateTime();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    }
    case QMetaType::QString: {
        const QString &texto = *static_cast<const QString *>(valor.constData());
        // SQLite would store it and PostgreSQL refuse the statement: neither reaches them.
        if (texto.contains(QChar(0)))
            throw ErroBanco(QStringLiteral("Texto com caractere nulo não pode ser gravado"));
        if (texto.isNull() || !coluna || !coluna->ehTexto())
            return valor;
        return ajustarAoTamanho(*coluna, texto);
    }
    default:
        return valor;
    }
}

Comando &Comando::bind(const QString &nome, const QVariant &valor)
{
    const QString n = semDoisPontos(nome);
    query_->bindValue(QLatin1Char(':') + n, paraGravar(valor, tabela_, n));
    return *this;
}

Comando &Comando::bind(const QString &nome, const QVariant &valor, const QString &colunaDoCatalogo)
{
    const int ponto = colunaDoCatalogo.indexOf(QLatin1Char('.'));
    query_->bindValue(QLatin1Char(':') + semDoisPontos(nome),
                     paraGravar(valor, colunaDoCatalogo.left(ponto), colunaDoCatalogo.mid(ponto + 1)));
    return *this;
}

Comando &Comando::bind(int posicao, const QVariant &valor, const Coluna *coluna)
{
    query_->bindValue(posicao, paraGravar(valor, coluna));
    return *this;
}

// A read outside a transaction changed nothing, whatever became of it.
static bool soLeitura(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

Comando &Comando::executar()
{
    leitor_.reiniciar();
    ++banco_.comandos_;
    if (query_->exec())
        return *this;
    const QSqlError erro = query_->lastError();
    if (banco_.emTransacao_ || !soLeitura(sql_) || tipoDoErro(erro, banco_.motor()) != TipoDeErro::Conexao)
        banco_.falhou(erro, sql_);
    // The server went away since the last statement (a restart): the read
    // runs once more on a new connection, with the same values.
    const QVariantList valores = query_->boundValues();
    query_->finish();
    preparado_->emUso = false;
    banco_.perdida_ = true;
    banco_.garantirConexao();
    preparar();
    for (qsizetype i = 0; i < valores.size(); ++i)
        query_->bindValue(int(i), valores[i]);
    ++banco_.comandos_;
    if (!query_->exec())
        banco_.falhou(query_->lastError(), sql_);
    return *this;
}

bool Comando::proxima()
{
    return query_->next();
}

bool Comando::primeira()
{
    executar();
    return query_->next();
}

QVariant Comando::valor(int indice) const
{
    return query_->value(indice);
}

QString Comando::texto(int indice) const
{
    const QVariant v = valor(indice);
    return v.isNull() ? QString() : v.toString().trimmed();
}

int Comando::linhasAfetadas() const
{
    return query_->numRowsAffected();
}

// ---------------------------------------------------------------------------

namespace {

// The digits at [inicio, inicio + n) as a number; -1 when one is not a digit.
int digitos(QStringView texto, qsizetype inicio, qsizetype n)
{
    int valor = 0;
    for (qsizetype i = inicio; i < inicio + n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        valor = valor * 10 + (c - u'0');
    }
    return valor;
}

// "yyyy-MM-dd" at the start of the text, read by hand: the format parser
// costs tens of microseconds a call, which a report of thousands of rows
// read from SQLite (dates as text) pays on every date.
QDate dataIso(QStringView texto)
{
    if (texto.size() < 10 || texto[4] != u'-' || texto[7] != u'-')
        return {};
    const int a = digitos(texto, 0, 4), m = digitos(texto, 5, 2), d = digitos(texto, 8, 2);
    return a < 0 || m < 0 || d < 0 ? QDate() : QDate(a, m, d);
}

}  // namespace

QDate comoData(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate();
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().date();
    const QString texto = valor.toString();
    if (const QDate d = dataIso(texto); d.isValid())
        return d;
    return QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
}

namespace {

// Rows read one after another repeat their dates (a period's delivery
// window on each of its records), and making a local date-time looks the
// time zone up: the last few texts read are kept with their values.
class DatasHorasRecentes {
public:
    const QDateTime *procurar(const QString &texto) const
    {
        for (const auto &[t, v] : itens_)
            if (t == texto)
                return &v;
        return nullptr;
    }
    void guardar(const QString &texto, const QDateTime &valor)
    {
        itens_[proximo_] = {texto, valor};
        proximo_ = (proximo_ + 1) % int(std::size(itens_));
    }

private:
    std::pair<QString, QDateTime> itens_[4];
    int proximo_ = 0;
};

}  // namespace

QDateTime comoDataHora(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime();
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().startOfDay();
    {
        const QString texto = valor.toString();
        const QStringView t(texto);
        if (t.size() >= 19 && (t[10] == u' ' || t[10] == u'T') && t[13] == u':' && t[16] == u':'
            && (t.size() == 19 || t[19] == u'.')) {
            thread_local DatasHorasRecentes recentes;
            if (const QDateTime *lida = recentes.procurar(texto))
                return *lida;
            const QDate d = dataIso(t);
            const int h = digitos(t, 11, 2), mi = digitos(t, 14, 2), seg = digitos(t, 17, 2);
            const QTime hora = h < 0 || mi < 0 || seg < 0 ? QTime() : QTime(h, mi, seg);
            if (d.isValid() && hora.isValid()) {
                const QDateTime lida(d, hora);
                recentes.guardar(texto, lida);
                return lida;
            }
        }
    }
    QString texto = valor.toString().trimmed();
    texto.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (texto.size() == 10)
        return QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")).startOfDay();
    return QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace ktrm::db
