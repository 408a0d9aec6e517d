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

static std::optional<QString> lerComBloqueio(db::Banco &banco, const QString &serie)
{
    db::Comando c(banco, QStringLiteral("SELECT Numero FROM Numero WHERE Serie = :Serie") + banco.dialeto().paraAtualizar(),
                  QStringLiteral("Numero"));
    c.bind(QStringLiteral("Serie"), serie);
    if (!c.primeira())
        return std::nullopt;
    return c.valor(0).toString();
}

// Reads the series row locked, creating it with the first number when missing.
static QString lerOuCriar(db::Banco &banco, const QString &serie, const QString &primeiro)
{
    std::optional<QString> atual = lerComBloqueio(banco, serie);
    if (!atual) {
        // Two takers may both find no row: only one insert lands, and the
        // other waits for it and then reads it like any existing row.
        db::Comando novo(banco,
                         QStringLiteral("INSERT INTO Numero (Serie, Numero) VALUES (:Serie, :Numero) "
                                        "ON CONFLICT (Serie) DO NOTHING"),
                         QStringLiteral("Numero"));
        novo.bind(QStringLiteral("Serie"), serie).bind(QStringLiteral("Numero"), primeiro).executar();
        atual = lerComBloqueio(banco, serie);
        if (!atual)
            throw db::ErroBanco(QStringLiteral("Série não encontrada: ") + serie);
    }
    return *atual;
}

namespace {

// The series rows this transaction has locked, with the number each would
// hand out next. Updating one row many times in one transaction costs
// PostgreSQL more at every update (each new version is reached through all
// the earlier ones), so a run of numbers is counted here and each changed
// row is written once, just before the commit. The rows stay locked from
// their first read, so no other workstation sees or takes these numbers.
class SeriesDaTransacao final : public db::Banco::Pendencia {
public:
    static SeriesDaTransacao &de(db::Banco &banco)
    {
        static const QString chave = QStringLiteral("series");
        if (auto *p = banco.pendencia(chave))
            return static_cast<SeriesDaTransacao &>(*p);
        return static_cast<SeriesDaTransacao &>(banco.registrarPendencia(chave, std::make_unique<SeriesDaTransacao>()));
    }

    // The stored value of a series, read (and locked) at its first use.
    QString &proximo(db::Banco &banco, const QString &serie, const QString &primeiro)
    {
        auto it = proximos_.find(serie);
        if (it == proximos_.end())
            it = proximos_.insert(serie, {lerOuCriar(banco, serie, primeiro), false});
        return it->numero;
    }
    void alterada(const QString &serie) { proximos_[serie].alterada = true; }

    void concluir(db::Banco &banco) override
    {
        for (auto it = proximos_.cbegin(); it != proximos_.cend(); ++it) {
            if (!it->alterada)
                continue;
            db::Comando atualiza(banco, QStringLiteral("UPDATE Numero SET Numero = :NumeroNovo WHERE Serie = :Serie"),
                                 QStringLiteral("Numero"));
            atualiza.bind(QStringLiteral("NumeroNovo"), it->numero, QStringLiteral("Numero.Numero"))
                .bind(QStringLiteral("Serie"), it.key())
                .executar();
            if (atualiza.linhasAfetadas() != 1)
                throw db::ErroBanco(QStringLiteral("Série não atualizada: ") + it.key());
        }
    }

private:
    struct Proximo {
        QString numero;
        bool alterada = false;
    };
    QHash<QString, Proximo> proximos_;
};

}  // namespace

static QString tomar(db::Banco &banco, const QString &serie, int largura, const QString &primeiro)
{
    SeriesDaTransacao &series = SeriesDaTransacao::de(banco);
    QString &proximo = series.proximo(banco, serie, primeiro);
    const QString numero = proximo;
    proximo = IncrementaComZeros(numero, 1, largura);   // throws before anything changes
    series.alterada(serie);
    return numero;
}

QString ProximoNumero(db::Banco &banco, const QString &serie, int largura, const QString &primeiro)
{
    if (banco.emTransacao())
        return tomar(banco, serie, largura, primeiro);
    db::Transacao transacao(banco);
    const QString numero = tomar(banco, serie, largura, primeiro);
    transacao.confirmar();
    return numero;
}

QString ProximoNumero(db::Banco &banco, const Serie &serie)
{
    return ProximoNumero(banco, serie.nome, serie.largura, serie.primeiro);
}

void BloquearSerie(db::Banco &banco, const Serie &serie)
{
    if (!banco.emTransacao())
        throw db::ErroBanco(QStringLiteral("Bloqueio de série fora de uma transação"));
    SeriesDaTransacao::de(banco).proximo(banco, serie.nome, serie.primeiro);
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
