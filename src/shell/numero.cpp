#include "numero.h"

#include "funcoes.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"

#include <QHash>
#include <memory>
#include <optional>

namespace ktrm {

namespace series {
const Serie Controle{QStringLiteral("CONTROLE"), 11, QStringLiteral("00000000001")};
const Serie Usuario{QStringLiteral("USUARIO"), 8, QStringLiteral("00000001")};
const Serie UsuarioImportar{QStringLiteral("USUARIO IMPORTAR"), 5, QStringLiteral("00004")};
const Serie Empresa{QStringLiteral("EMPRESA"), 5, QStringLiteral("00001")};
const Serie EmpresaPeriodo{QStringLiteral("EMPRESAPERIODO"), 5, QStringLiteral("00001")};
const Serie Ocorrencia{QStringLiteral("OCORRENCIA"), 3, QStringLiteral("001")};
const Serie Supervisor{QStringLiteral("SUPERVISOR"), 3, QStringLiteral("001")};
const Serie Vendedor{QStringLiteral("VENDEDOR"), 3, QStringLiteral("001")};
const Serie Produto{QStringLiteral("PRODUTO"), 5, QStringLiteral("00001")};
const Serie ProdutoItem{QStringLiteral("PRODUTOITEM"), 10, QStringLiteral("0000000001")};
const Serie Romaneio{QStringLiteral("ROMANEIO"), 6, QStringLiteral("000001")};
const Serie Entrega{QStringLiteral("ENTREGA"), 6, QStringLiteral("000001")};
const Serie PreEntrega{QStringLiteral("PRE-ENTREGA"), 6, QStringLiteral("000001")};
const Serie OcorrenciaFicha{QStringLiteral("OCORRENCIA FICHA"), 12, QStringLiteral("000000000001")};

const QList<Serie> &todas()
{
    static const QList<Serie> lista{Controle, Usuario,  UsuarioImportar, Empresa,  EmpresaPeriodo,
                                    Ocorrencia, Supervisor, Vendedor,    Produto,  ProdutoItem,
                                    Romaneio, Entrega,  PreEntrega,      OcorrenciaFicha};
    return lista;
}

const Serie &porNome(const QString &nome)
{
    for (const Serie &s : todas())
        if (s.nome == nome)
            return s;
    throw std::invalid_argument("série desconhecida: " + nome.toStdString());
}
}  // namespace series

namespace {

// A series row as this transaction found it: the number it hands out next
// and the server's time of day read with it.
struct SerieLida {
    QString numero;
    QString hora;
};

std::optional<SerieLida> lerComBloqueio(db::Banco &banco, const QString &serie)
{
    db::Comando c(banco,
                  QStringLiteral("SELECT Numero, %1 FROM Numero WHERE Serie = :Serie").arg(banco.dialeto().horaAgora())
                      + banco.dialeto().paraAtualizar(),
                  QStringLiteral("Numero"));
    c.bind(QStringLiteral("Serie"), serie);
    if (!c.primeira())
        return std::nullopt;
    return SerieLida{c.valor(0).toString(), c.valor(1).toString()};
}

// Two takers may both find no row: only one insert lands, and the other
// waits for it and then finds the row like any existing one.
void criar(db::Banco &banco, const QString &serie, const QString &primeiro)
{
    db::Comando novo(banco,
                     QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES (:Serie, :Numero) "
                                    "ON CONFLICT (Serie) DO NOTHING"),
                     QStringLiteral("Numero"));
    novo.bind(QStringLiteral("Serie"), serie).bind(QStringLiteral("Numero"), primeiro).executar();
}

// Reads the series row locked, creating it with the first number when missing.
SerieLida lerOuCriar(db::Banco &banco, const QString &serie, const QString &primeiro)
{
    std::optional<SerieLida> atual = lerComBloqueio(banco, serie);
    if (!atual) {
        criar(banco, serie, primeiro);
        atual = lerComBloqueio(banco, serie);
        if (!atual)
            throw db::ErroBanco(QStringLiteral("Série não encontrada: ") + serie);
    }
    return *atual;
}

// Takes a number in one statement, which also locks the row: the stored
// value plus one is written, and the value handed out is computed back from
// it. That is the stored text only when it is the number written at the
// series' width (as every number this rule stores is), so the statement
// leaves any other text alone (typed by hand: shorter, or not a number) and
// changes no row. Returns the number handed out and the one now stored.
std::optional<std::pair<QString, SerieLida>> tomarNaBase(db::Banco &banco, const QString &serie, int largura)
{
    const db::Dialeto &d = banco.dialeto();
    const QString valor = QStringLiteral("CAST(Numero AS BIGINT)");
    // At most 18 digits: any such number and the next fit the cast on both engines.
    const QString sql = QStringLiteral("UPDATE Numero SET Numero = %1 WHERE Serie = :Serie AND "
                                       "CASE WHEN %2 AND LENGTH(Numero) <= 18 THEN Numero = %3 ELSE FALSE END "
                                       "RETURNING %4, Numero, %5")
                            .arg(d.comZerosAEsquerda(valor + QStringLiteral(" + 1"), largura),
                                 d.soDigitos(QStringLiteral("Numero")), d.comZerosAEsquerda(valor, largura),
                                 d.comZerosAEsquerda(valor + QStringLiteral(" - 1"), largura), d.horaAgora());
    db::Comando c(banco, sql, QStringLiteral("Numero"));
    c.bind(QStringLiteral("Serie"), serie);
    if (!c.primeira())
        return std::nullopt;
    return std::pair{c.valor(0).toString(), SerieLida{c.valor(1).toString(), c.valor(2).toString()}};
}

// The series rows this transaction has locked, with the number each hands
// out next. Updating one row many times in one transaction costs
// PostgreSQL more at every update (each new version is reached through all
// the earlier ones), so the first number of a series is taken by the
// statement that locks its row, the rest of a run is counted here, and a
// row whose count moved on is written once, just before the commit. The
// rows stay locked from their first statement, so no other workstation
// sees or takes these numbers.
class SeriesDaTransacao final : public db::Banco::Pendencia {
public:
    static SeriesDaTransacao &de(db::Banco &banco)
    {
        static const QString chave = QStringLiteral("series");
        if (auto *p = banco.pendencia(chave))
            return static_cast<SeriesDaTransacao &>(*p);
        return static_cast<SeriesDaTransacao &>(banco.registrarPendencia(chave, std::make_unique<SeriesDaTransacao>()));
    }

    NumeroComHoraDoServidor tomar(db::Banco &banco, const QString &serie, int largura, const QString &primeiro)
    {
        auto it = proximos_.find(serie);
        if (it == proximos_.end()) {
            auto tomado = tomarNaBase(banco, serie, largura);
            if (!tomado) {
                // No row yet, or a text the statement leaves alone: the
                // row is created when missing and, when still not taken,
                // read locked and counted from here.
                criar(banco, serie, primeiro);
                tomado = tomarNaBase(banco, serie, largura);
            }
            if (tomado) {
                proximos_.insert(serie, {tomado->second, false});
                return {tomado->first, tomado->second.hora};
            }
            it = proximos_.insert(serie, {lerOuCriar(banco, serie, primeiro), false});
        }
        Proximo &p = *it;
        const QString numero = p.lida.numero;
        p.lida.numero = IncrementaComZeros(numero, 1, largura);   // throws before anything changes
        p.alterada = true;
        return {numero, p.lida.hora};
    }

    // Locks the row and reads it into the count, at its first use.
    void bloquear(db::Banco &banco, const QString &serie, const QString &primeiro)
    {
        if (!proximos_.contains(serie))
            proximos_.insert(serie, {lerOuCriar(banco, serie, primeiro), false});
    }

    void concluir(db::Banco &banco) override
    {
        for (auto it = proximos_.cbegin(); it != proximos_.cend(); ++it) {
            if (!it->alterada)
                continue;
            db::Comando atualiza(banco, QStringLiteral("UPDATE Numero SET Numero = :NumeroNovo WHERE Serie = :Serie"),
                                 QStringLiteral("Numero"));
            atualiza.bind(QStringLiteral("NumeroNovo"), it->lida.numero, QStringLiteral("Numero.Numero"))
                .bind(QStringLiteral("Serie"), it.key())
                .executar();
            if (atualiza.linhasAfetadas() != 1)
                throw db::ErroBanco(QStringLiteral("Série não atualizada: ") + it.key());
        }
    }

private:
    struct Proximo {
        SerieLida lida;          // what the row would hold now, with the time it was first reached
        bool alterada = false;   // counted past what the row holds
    };
    QHash<QString, Proximo> proximos_;
};

NumeroComHoraDoServidor tomar(db::Banco &banco, const QString &serie, int largura, const QString &primeiro)
{
    if (banco.emTransacao())
        return SeriesDaTransacao::de(banco).tomar(banco, serie, largura, primeiro);
    db::Transacao transacao(banco);
    const NumeroComHoraDoServidor numero = SeriesDaTransacao::de(banco).tomar(banco, serie, largura, primeiro);
    transacao.confirmar();
    return numero;
}

}  // namespace

QString ProximoNumero(db::Banco &banco, const QString &serie, int largura, const QString &primeiro)
{
    return tomar(banco, serie, largura, primeiro).numero;
}

QString ProximoNumero(db::Banco &banco, const Serie &serie)
{
    return ProximoNumero(banco, serie.nome, serie.largura, serie.primeiro);
}

NumeroComHoraDoServidor ProximoNumeroComHora(db::Banco &banco, const Serie &serie)
{
    return tomar(banco, serie.nome, serie.largura, serie.primeiro);
}

void BloquearSerie(db::Banco &banco, const Serie &serie)
{
    if (!banco.emTransacao())
        throw db::ErroBanco(QStringLiteral("Bloqueio de série fora de uma transação"));
    SeriesDaTransacao::de(banco).bloquear(banco, serie.nome, serie.primeiro);
}

QString AcertarNumeracaoDeUsuario(db::Banco &banco)
{
    db::Transacao transacao(banco);
    db::Comando maior(banco, QStringLiteral("SELECT MAX(Usuario) FROM Usuario"));
    const QString codigo = maior.primeira() ? maior.texto(0).left(8) : QString();
    const QString novo = IncrementaComZeros(codigo, 1, series::Usuario.largura);

    db::Comando atualiza(banco, QStringLiteral("UPDATE Numero SET Numero = :Numero WHERE Serie = :Serie"),
                         QStringLiteral("Numero"));
    atualiza.bind(QStringLiteral("Numero"), novo).bind(QStringLiteral("Serie"), series::Usuario.nome).executar();
    if (atualiza.linhasAfetadas() == 0) {
        db::Comando insere(banco, QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES (:Serie, :Numero)"),
                           QStringLiteral("Numero"));
        insere.bind(QStringLiteral("Serie"), series::Usuario.nome).bind(QStringLiteral("Numero"), novo).executar();
    }
    transacao.confirmar();
    return novo;
}

}  // namespace ktrm
