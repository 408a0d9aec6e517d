/*
 * Drives a register window's data from a DescricaoDeCadastro: table, columns, key, search criteria
 * and messages all come from there. linhas_ holds the rows read, buffer_ the current row as edited
 * and antigo_ its last loaded or stored state. estado_ moves from browsing to editing through
 * definir or to inserting through novo, and gravar or cancelar brings it back. The list is changed
 * only after the database has confirmed, so both stay in step.
 */
#include "cadastro.h"

#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/ui/dialogos.h"
#include "shell/funcoes.h"
#include "shell/sessao.h"

#include <QFocusEvent>

namespace ktrm {

static const QString confirmaExclusao = QStringLiteral("Confirma a exclusão ? ");

QString padraoQueComecaCom(const QString &texto)
{
    QString escapado = texto;
    // The escape character must be doubled first, or the marks added for % and _ would be doubled
    // too. The text 50%! becomes 50!%!!%, where only the last % is a wildcard.
    escapado.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escapado.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escapado.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return escapado + QLatin1Char('%');
}

QString condicaoComecaCom(const QString &coluna, const QString &parametro)
{
    // The column name goes into the SQL text, so it must come from the description and not from
    // typed input; the searched text is bound. Works with padraoQueComecaCom, which uses the same
    // escape character.
    return QStringLiteral("UPPER(%1) LIKE UPPER(:%2) ESCAPE '!'").arg(coluna, parametro);
}

bool saiuDoCampo(const QFocusEvent *evento)
{
    // Losing focus to another window or to a popup menu does not count as leaving the field.
    return evento->reason() != Qt::ActiveWindowFocusReason && evento->reason() != Qt::PopupFocusReason;
}

Cadastro::Cadastro(Sessao &sessao, DescricaoDeCadastro descricao)
    : sessao_(sessao)
    , descricao_(std::move(descricao))
    , linhas_(descricao_.colunas)
{
}

void Cadastro::abrir()
{
    // Drops unsaved changes without asking.
    if (estado_ != Estado::Navegando)
        cancelar();
    carregar({}, {}, {});
}

void Cadastro::carregar(const QString &condicao, const QString &parametro, const QVariant &valor)
{
    QStringList condicoes;
    // The parts are joined by AND without parentheses, so a fixed condition containing OR has to
    // bring its own. consulta must not have a WHERE already.
    if (!descricao_.condicaoFixa.isEmpty())
        condicoes << descricao_.condicaoFixa;
    if (!condicao.isEmpty())
        condicoes << condicao;
    QString sql = descricao_.consulta;
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    if (!descricao_.ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + descricao_.ordem;

    db::Comando c(sessao_.banco(), sql);
    if (!parametro.isEmpty())
        c.bind(parametro, valor);
    linhas_.carregar(c);
    // The first row becomes current; -1 stands for an empty list, and carregarBuffer then empties
    // the buffer.
    atual_ = linhas_.rowCount() > 0 ? 0 : -1;
    carregarBuffer();
}

QString Cadastro::pesquisar(int criterio, const QString &texto, bool *encontrou)
{
    if (estado_ != Estado::Navegando)
        cancelar();
    QString mostrado = texto;
    // A blank search lists everything, and reports nothing even if the register is empty.
    if (texto.trimmed().isEmpty()) {
        abrir();
    } else {
        const CriterioDeBusca &c = descricao_.criterios.at(criterio);
        if (c.tipo == CriterioDeBusca::Codigo) {
            try {
                // Code searches compare whole keys, so the typed number is first brought to the
                // key's width with zeros. If that fails, the rows already listed stay, and the
                // text is returned as typed.
                mostrado = IncrementaComZeros(texto.trimmed(), 0, descricao_.largura);
            } catch (const ErroDeConversao &e) {
                sessao_.dialogos().erro(e.texto());
                if (encontrou)
                    *encontrou = false;
                return texto;
            }
            // The field keeps a longer code whole; the key is only that wide.
            carregar(c.coluna + QStringLiteral(" = :Chave"), QStringLiteral("Chave"),
                     mostrado.left(descricao_.largura));
        } else {
            carregar(condicaoComecaCom(c.coluna, QStringLiteral("Texto")), QStringLiteral("Texto"),
                     padraoQueComecaCom(texto));
        }
        if (linhas_.rowCount() == 0)
            sessao_.dialogos().mensagem(descricao_.mensagens.naoEncontrado);
    }
    if (encontrou)
        *encontrou = linhas_.rowCount() > 0;
    return mostrado;
}

bool Cadastro::irPara(int linha)
{
    // Refused during editing or inserting, because loading another row would overwrite the unsaved
    // buffer.
    if (estado_ != Estado::Navegando || linha < 0 || linha >= linhas_.rowCount())
        return false;
    atual_ = linha;
    carregarBuffer();
    return true;
}

void Cadastro::carregarBuffer()
{
    buffer_.clear();
    if (atual_ >= 0) {
        const QVariantList &linha = linhas_.linhas().at(atual_);
        // Row values are matched to columns by position; value(i) gives an invalid QVariant if the
        // row is shorter.
        for (int i = 0; i < descricao_.colunas.size(); ++i)
            buffer_.insert(descricao_.colunas.at(i), linha.value(i));
    }
    // Kept for cancelar, and for the old key that gravar uses to find the row.
    antigo_ = buffer_;
}

QVariantList Cadastro::linhaDoBuffer() const
{
    QVariantList linha;
    for (const QString &coluna : descricao_.colunas)
        linha << buffer_.value(coluna);
    return linha;
}

QVariant Cadastro::comCaixa(const QString &coluna, const QVariant &valor) const
{
    switch (descricao_.caixas.value(coluna, Caixa::Livre)) {
    case Caixa::Maiusculas: return valor.toString().toUpper();
    case Caixa::Minusculas: return valor.toString().toLower();
    case Caixa::Livre: break;
    }
    return valor;
}

bool Cadastro::definir(const QString &coluna, const QVariant &valor)
{
    // The first change to a row starts the edit by itself; with no current row there is nothing to
    // edit and the value is refused.
    if (estado_ == Estado::Navegando) {
        if (atual_ < 0)
            return false;
        estado_ = Estado::Editando;
    }
    buffer_.insert(coluna, comCaixa(coluna, valor));
    return true;
}

void Cadastro::novo()
{
    if (!podeNovo())
        return;
    estado_ = Estado::Inserindo;
    // antigo_ and atual_ are left alone, so cancelar returns to the row shown before.
    buffer_ = descricao_.valoresIniciais;
}

void Cadastro::cancelar()
{
    buffer_ = antigo_;
    estado_ = Estado::Navegando;
}

bool Cadastro::gravar()
{
    // Nothing pending counts as success, so callers may call this before moving on.
    if (estado_ == Estado::Navegando)
        return true;
    db::Banco &banco = sessao_.banco();
    const bool inclusao = estado_ == Estado::Inserindo;

    // Reads buffer_ at the moment of the call, so an insert must put the new key in the buffer
    // first. Updates leave the key out of the SET list.
    auto valores = [this](bool comChave) {
        db::Valores v;
        for (const QString &coluna : descricao_.colunasGravadas) {
            if (!comChave && coluna == descricao_.chave)
                continue;
            QVariant valor = buffer_.value(coluna);
            // NULL, "" and blanks are all "empty"; they are stored as NULL.
            if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty())
                valor = QVariant(QMetaType::fromType<QString>());
            v.append({coluna, valor});
        }
        return v;
    };

    try {
        db::Transacao transacao(banco);
        if (inclusao) {
            // The number goes back to the series if anything below fails.
            buffer_.insert(descricao_.chave, ProximoNumero(banco, descricao_.serie));
            db::inserir(banco, descricao_.tabela, valores(true));
            if (descricao_.aoIncluir)
                descricao_.aoIncluir(sessao_, buffer_);
        } else {
            // The row is found by the key as it was loaded, not by what the buffer holds now.
            const int alteradas = db::atualizar(banco, descricao_.tabela, valores(false),
                                                descricao_.chave + QStringLiteral(" = :ChaveAntiga"),
                                                {{QStringLiteral("ChaveAntiga"), antigo_.value(descricao_.chave)}});
            if (alteradas == 0) {
                // Another workstation deleted the row meanwhile: nothing was stored.
                sessao_.dialogos().mensagem(descricao_.mensagens.alteracaoFalhou);
                // Leaves before confirmar and keeps the edit state, so the typed values remain in
                // the buffer.
                return false;
            }
        }
        transacao.confirmar();
    } catch (const db::ErroBanco &e) {
        if (inclusao)
            buffer_.remove(descricao_.chave);
        sessao_.dialogos().mensagem((inclusao ? descricao_.mensagens.inclusaoFalhou : descricao_.mensagens.alteracaoFalhou)
                                    + QLatin1Char('\r') + e.textoDoServidor());
        return false;
    } catch (const ErroDeConversao &e) {
        if (inclusao)
            buffer_.remove(descricao_.chave);
        sessao_.dialogos().mensagem(descricao_.mensagens.inclusaoFalhou + QLatin1Char('\r') + e.texto());
        return false;
    }

    if (inclusao) {
        // The new row goes to the end whatever the configured order, and takes its sorted place at
        // the next load.
        linhas_.acrescentarLinha(linhaDoBuffer());
        atual_ = linhas_.rowCount() - 1;
    } else {
        linhas_.substituirLinha(atual_, linhaDoBuffer());
    }
    antigo_ = buffer_;
    estado_ = Estado::Navegando;
    return true;
}

bool Cadastro::referenciado(const QString &chave)
{
    for (const Referencia &r : descricao_.referencias) {
        db::Comando c(sessao_.banco(),
                      QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :Chave").arg(r.tabela, r.coluna));
        c.bind(QStringLiteral("Chave"), chave);
        // One row is enough to refuse, so the search ends at the first table that has the key.
        if (c.primeira())
            return true;
    }
    return false;
}

bool Cadastro::excluir()
{
    if (!podeExcluir())
        return false;
    if (descricao_.confirmaExclusao && !sessao_.dialogos().confirma(confirmaExclusao))
        return false;

    const QString chave = buffer_.value(descricao_.chave).toString();
    try {
        // The check for references and the DELETE share one transaction, and each early return
        // leaves it unconfirmed.
        db::Transacao transacao(sessao_.banco());
        // The tables keep no foreign keys to the registers: the refusal is ours.
        if (referenciado(chave)) {
            sessao_.dialogos().mensagem(descricao_.mensagens.exclusaoFalhou);
            return false;
        }
        db::Comando c(sessao_.banco(),
                      QStringLiteral("DELETE FROM %1 WHERE %2 = :Chave").arg(descricao_.tabela, descricao_.chave));
        c.bind(QStringLiteral("Chave"), chave);
        c.executar();
        transacao.confirmar();
    } catch (const db::ErroBanco &) {
        sessao_.dialogos().mensagem(descricao_.mensagens.exclusaoFalhou);
        return false;
    }

    linhas_.removerLinha(atual_);
    // The index now points at the following row. Deleting the last of three moves it from 2 to 1;
    // deleting the only row gives -1, and the buffer is emptied.
    if (atual_ >= linhas_.rowCount())
        atual_ = linhas_.rowCount() - 1;
    carregarBuffer();
    return true;
}

}  // namespace ktrm
