#include "banco.h"

#include "catalogo.h"
#include "dialeto.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlRecord>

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

ErroBanco::ErroBanco(const QSqlError &erro, Motor motor, const QString &sql)
    : std::runtime_error((textoDoErro(erro) + (sql.isEmpty() ? QString() : QStringLiteral(" [") + sql + QLatin1Char(']'))).toStdString())
    , tipo_(classificar(motor, erro.nativeErrorCode()))
    , codigo_(erro.nativeErrorCode())
    , texto_(textoDoErro(erro))
{
    if (tipo_ == TipoDeErro::Outro && erro.type() == QSqlError::ConnectionError && codigo_.isEmpty())
        tipo_ = TipoDeErro::Conexao;
}

ErroBanco::ErroBanco(const QString &texto)
    : std::runtime_error(texto.toStdString())
    , texto_(texto)
{
}

// ---------------------------------------------------------------------------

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
        db.setConnectOptions(QStringLiteral("connect_timeout=15"));
    }
    if (!db.open())
        throw ErroBanco(db.lastError(), motor());
    if (motor() == Motor::SQLite) {
        executar(QStringLiteral("PRAGMA journal_mode=WAL"));
        executar(QStringLiteral("PRAGMA foreign_keys=ON"));
        executar(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else {
        executar(QStringLiteral("SET client_min_messages TO warning"));
        // Statements are prepared once and reused; after five runs the server
        // would switch to a plan made without the values and keep it, and for
        // skewed keys (one company's records) that plan scans. Plan each run.
        executar(QStringLiteral("SET plan_cache_mode TO force_custom_plan"));
    }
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
    QSqlQuery q(conexao());
    ++comandos_;
    if (!q.exec(sql))
        throw ErroBanco(q.lastError(), motor(), sql);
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
        throw ErroBanco(novo->query.lastError(), motor(), sql);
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
    banco_.executar(banco_.dialeto().inicioDeTransacao());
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
    try {
        banco_.concluirPendencias();
        banco_.executar(QStringLiteral("COMMIT"));
    } catch (...) {
        banco_.pendencias_.clear();
        banco_.emTransacao_ = false;
        try {
            banco_.executar(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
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
    banco_.executar(QStringLiteral("ROLLBACK"));
}

// ---------------------------------------------------------------------------

Comando::Comando(Banco &banco, const QString &sql, const QString &tabela)
    : banco_(banco)
    , sql_(sql)
    , tabela_(tabela)
{
    preparado_ = banco.reservar(sql);
    if (!preparado_) {
        preparado_ = std::make_shared<Banco::Preparado>();
        preparado_->query = QSqlQuery(banco.conexao());
        preparado_->query.setForwardOnly(somenteAvante(banco.motor()));
        if (!preparado_->query.prepare(sql))
            throw ErroBanco(preparado_->query.lastError(), banco_.motor(), sql);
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
        const QString texto = valor.toString();
        if (texto.isNull() || tabela.isEmpty() || !banco_.catalogo())
            return valor;
        const Tabela *t = banco_.catalogo()->tabela(tabela);
        const Coluna *c = t ? t->coluna(coluna) : nullptr;
        if (!c || !c->ehTexto())
            return valor;
        return ajustarAoTamanho(*c, texto);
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

Comando &Comando::executar()
{
    leitor_.reiniciar();
    ++banco_.comandos_;
    if (!query_->exec())
        throw ErroBanco(query_->lastError(), banco_.motor(), sql_);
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

QDate comoData(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate();
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().date();
    return QDate::fromString(valor.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime comoDataHora(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime();
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate().startOfDay();
    QString texto = valor.toString().trimmed();
    texto.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (texto.size() == 10)
        return QDate::fromString(texto, QStringLiteral("yyyy-MM-dd")).startOfDay();
    return QDateTime::fromString(texto.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace ktrm::db
