/*
 * Runs a register from its description: builds the list's query, holds one row in an editing
 * buffer and writes it back. Searches go through carregar, which refills linhas_ and puts the
 * first row in buffer_ and its twin antigo_. definir and novo leave the browsing state; gravar and
 * cancelar return to it. antigo_ holds the row as last loaded or stored, so it serves both to undo
 * typing and to detect a change made elsewhere. List, atual_ and buffers must move together, so a
 * save or delete touches them after its transaction is confirmed.
 */
#include "cadastro.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "shell/contexto.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"

namespace ktrm {

// linhas_ reads the columns from descricao_, not from the parameter, which has already been moved
// from; this relies on descricao_ being declared before linhas_.
Cadastro::Cadastro(Contexto &contexto, DescricaoDeCadastro descricao)
    : contexto_(contexto)
    , descricao_(std::move(descricao))
    , linhas_(descricao_.colunas)
{
}

db::Banco &Cadastro::banco() const
{
    return contexto_.banco();
}

void Cadastro::abrir()
{
    if (estado_ != Estado::Navegando)
        cancelar();
    carregar({}, {}, {});
}

void Cadastro::carregar(const QString &condicao, const QString &parametro, const QVariant &valor)
{
    QStringList condicoes;
    if (!descricao_.condicaoFixa.isEmpty())
        condicoes << descricao_.condicaoFixa;
    if (!condicao.isEmpty())
        condicoes << condicao;
    QString sql = descricao_.consulta;
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    if (!descricao_.ordem.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + descricao_.ordem;

    db::Comando c(contexto_.banco(), sql);
    if (!parametro.isEmpty())
        c.bind(parametro, valor);
    linhas_.carregar(c);
    // An empty result gives -1, on which carregarBuffer clears both buffers.
    atual_ = linhas_.rowCount() > 0 ? 0 : -1;
    carregarBuffer();
}

QString Cadastro::pesquisar(int criterio, const QString &texto, bool *encontrou)
{
    // Typing is dropped before the text is examined, so a refused code keeps the old list but not
    // an edit in progress.
    if (estado_ != Estado::Navegando)
        cancelar();
    QString mostrado = texto;
    // value() tolerates an index outside the list, giving a default criterion of type Codigo, so
    // blank text still lists everything. Non-blank text reaches at() below, which needs a valid
    // index.
    const bool filtro = descricao_.criterios.value(criterio).tipo == CriterioDeBusca::Filtro;
    if (texto.trimmed().isEmpty() && !filtro) {
        abrir();
    } else {
        const CriterioDeBusca &c = descricao_.criterios.at(criterio);
        if (c.tipo == CriterioDeBusca::Filtro) {
            carregar(c.coluna, {}, {});
        } else if (c.tipo == CriterioDeBusca::Chave) {
            // The key is trimmed and upper-cased first, then normalised, and cut last. With
            // largura 3 and no normalizarChave, " ab12 " shows as "AB12" and searches for "AB1".
            mostrado = texto.trimmed().toUpper();
            if (descricao_.normalizarChave)
                mostrado = descricao_.normalizarChave(mostrado);
            carregar(c.coluna + QStringLiteral(" = :Chave"), QStringLiteral("Chave"), mostrado.left(descricao_.largura));
        } else if (c.tipo == CriterioDeBusca::Codigo) {
            try {
                mostrado = IncrementaComZeros(texto.trimmed(), 0, descricao_.largura);
            } catch (const ErroDeConversao &e) {
                throw Recusa(e.texto());
            }
            // The field keeps a longer code whole; the key is only that wide.
            carregar(c.coluna + QStringLiteral(" = :Chave"), QStringLiteral("Chave"),
                     mostrado.left(descricao_.largura));
        } else {
            // The pattern gets the text untrimmed, unlike the keys above. The condition names the
            // parameter that the pattern fills, so the two helpers must be used together.
            carregar(db::condicaoComecaCom(c.coluna, QStringLiteral("Texto")), QStringLiteral("Texto"),
                     db::padraoQueComecaCom(texto));
        }
    }
    if (encontrou)
        *encontrou = linhas_.rowCount() > 0;
    return mostrado;
}

bool Cadastro::listaAoEscolher(int criterio) const
{
    return descricao_.criterios.value(criterio).tipo == CriterioDeBusca::Filtro;
}

bool Cadastro::irPara(int linha)
{
    // Moving during an edit would let carregarBuffer overwrite the typed values. With 3 rows, 0 to
    // 2 are accepted.
    if (estado_ != Estado::Navegando || linha < 0 || linha >= linhas_.rowCount())
        return false;
    atual_ = linha;
    carregarBuffer();
    return true;
}

// Values are matched to columns by position, so colunas must follow the select list; a row shorter
// than colunas yields null values instead of failing.
void Cadastro::carregarBuffer()
{
    buffer_.clear();
    if (atual_ >= 0) {
        const QVariantList &linha = linhas_.linhas().at(atual_);
        for (int i = 0; i < descricao_.colunas.size(); ++i)
            buffer_.insert(descricao_.colunas.at(i), linha.value(i));
    }
    antigo_ = buffer_;
}

void Cadastro::lerDeNovo(const QVariant &chave)
{
    // The key as the list's query names it (a join qualifies it).
    QString coluna = descricao_.chave;
    // A bare "Codigo" could be ambiguous in a joined query, so a criterion on "V.Codigo" replaces
    // it. If several criteria match, the last one stands.
    for (const CriterioDeBusca &c : descricao_.criterios)
        if ((c.tipo == CriterioDeBusca::Codigo || c.tipo == CriterioDeBusca::Chave)
            && (c.coluna == descricao_.chave || c.coluna.endsWith(QLatin1Char('.') + descricao_.chave)))
            coluna = c.coluna;
    QStringList condicoes;
    if (!descricao_.condicaoFixa.isEmpty())
        condicoes << descricao_.condicaoFixa;
    condicoes << coluna + QStringLiteral(" = :Chave");
    db::Comando c(contexto_.banco(), descricao_.consulta + QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND ")));
    c.bind(QStringLiteral("Chave"), chave);
    estado_ = Estado::Navegando;
    // Without a replacement row, the buffer falls back to the values last read, so the typed ones
    // do not linger in browsing state.
    if (linhas_.substituirPelaLida(atual_, c))
        carregarBuffer();
    else
        buffer_ = antigo_;
}

QVariantList Cadastro::linhaDoBuffer() const
{
    QVariantList linha;
    for (const QString &coluna : descricao_.colunas)
        linha << buffer_.value(coluna);
    return linha;
}

// A column without an entry in caixas keeps its value and type; with any other setting the value
// becomes text.
QVariant Cadastro::comCaixa(const QString &coluna, const QVariant &valor) const
{
    const Caixa caixa = descricao_.caixas.value(coluna, Caixa::Livre);
    return caixa == Caixa::Livre ? valor : QVariant(db::comCaixa(valor.toString(), caixa));
}

bool Cadastro::definir(const QString &coluna, const QVariant &valor)
{
    // The first typed value starts the edit, even if it equals the old one; a row being inserted
    // stays in that state.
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
    // antigo_ and atual_ are left alone, so cancelar brings back the row shown before.
    buffer_ = descricao_.valoresIniciais;
}

void Cadastro::cancelar()
{
    buffer_ = antigo_;
    estado_ = Estado::Navegando;
}

void Cadastro::gravar()
{
    if (estado_ == Estado::Navegando)
        return;
    db::Banco &banco = contexto_.banco();
    const bool inclusao = estado_ == Estado::Inserindo;

    // Called with true for an insert and false for a change, where the key is skipped even if
    // colunasDaAlteracao lists it.
    auto valores = [this](bool comChave) {
        db::Valores v;
        const QStringList &colunas =
            !comChave && !descricao_.colunasDaAlteracao.isEmpty() ? descricao_.colunasDaAlteracao : descricao_.colunasGravadas;
        for (const QString &coluna : colunas) {
            if (!comChave && coluna == descricao_.chave)
                continue;
            // Trimming is just the test for emptiness: "   " becomes NULL, while " Ana" goes on
            // with its space.
            QVariant valor = buffer_.value(coluna);
            // NULL, "" and blanks are all "empty"; they are stored as NULL.
            if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty())
                valor = QVariant(QMetaType::fromType<QString>());
            v.append({coluna, valor});
        }
        return v;
    };

    try {
        // Declared inside the try, so it is destroyed before a handler runs and lerDeNovo reads
        // outside it.
        db::Transacao transacao(banco);
        if (inclusao) {
            if (descricao_.chaveDigitada) {
                QString chave = buffer_.value(descricao_.chave).toString().trimmed().toUpper();
                if (descricao_.normalizarChave)
                    chave = descricao_.normalizarChave(chave);
                // The final form goes back to the buffer, so that the hooks, the insert and the
                // list see the same key.
                buffer_.insert(descricao_.chave, chave);
            } else {
                // The number goes back to the series if anything below fails.
                buffer_.insert(descricao_.chave, ProximoNumero(banco, descricao_.serie));
            }
            // The hook may alter buffer_, so it must run before valores(true) collects what is
            // inserted.
            if (descricao_.antesDeIncluir)
                descricao_.antesDeIncluir(contexto_, buffer_);
            db::inserir(banco, descricao_.tabela, valores(true));
            if (descricao_.aoIncluir)
                descricao_.aoIncluir(contexto_, buffer_);
        } else {
            const db::Valores novos = valores(false);
            // What was read of the columns the change writes: the change holds
            // only while the stored row still has it.
            db::Valores lidos;
            // A written column that the list does not read has no old value to compare and is left
            // out: writing Nome and Fone with just Nome in colunas compares Nome alone.
            for (const auto &par : novos)
                if (descricao_.colunas.contains(par.first))
                    lidos.append({par.first, antigo_.value(par.first)});
            // The old key finds the row even if the key in the buffer was typed over.
            const QVariant chaveAntiga = antigo_.value(descricao_.chave);
            const int alteradas = db::atualizarSeInalterada(banco, descricao_.tabela, novos,
                                                            descricao_.chave + QStringLiteral(" = :ChaveAntiga"),
                                                            {{QStringLiteral("ChaveAntiga"), chaveAntiga}}, lidos);
            // Zero rows can mean that the row is gone or that a compared column differs; the query
            // by key alone tells the two apart.
            if (alteradas == 0) {
                db::Comando existe(banco, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ChaveAntiga")
                                              .arg(descricao_.tabela, descricao_.chave));
                existe.bind(QStringLiteral("ChaveAntiga"), chaveAntiga);
                // Another workstation deleted the row meanwhile: nothing was stored.
                if (!existe.primeira())
                    throw Recusa(descricao_.mensagens.alteracaoFalhou);
                throw AlteradaEmOutraEstacao(descricao_.mensagens.alteradaEmOutraEstacao.arg(chaveAntiga.toString()));
            }
        }
        transacao.confirmar();
    } catch (const AlteradaEmOutraEstacao &) {
        // The transaction is over: what the window typed gives way to the row as stored now.
        lerDeNovo(antigo_.value(descricao_.chave));
        throw;
    } catch (const db::ErroBanco &e) {
        // A number from the series was undone with the transaction, so the next gravar must draw
        // again; a typed key stays for the operator to correct.
        if (inclusao && !descricao_.chaveDigitada)
            buffer_.remove(descricao_.chave);
        throw Recusa((inclusao ? descricao_.mensagens.inclusaoFalhou : descricao_.mensagens.alteracaoFalhou)
                     + QLatin1Char('\r') + e.textoDoServidor());
    } catch (const ErroDeConversao &e) {
        if (inclusao)
            buffer_.remove(descricao_.chave);
        throw Recusa(descricao_.mensagens.inclusaoFalhou + QLatin1Char('\r') + e.texto());
    }

    if (inclusao) {
        // The new row goes to the end whatever the list's order, until the next search sorts it:
        // after 5 rows it gets index 5.
        linhas_.acrescentarLinha(linhaDoBuffer());
        atual_ = linhas_.rowCount() - 1;
    } else {
        linhas_.substituirLinha(atual_, linhaDoBuffer());
    }
    // Without this, the next change would be compared with values from before this save and be
    // taken for another workstation's.
    antigo_ = buffer_;
    estado_ = Estado::Navegando;
}

// Stops at the first table that has a matching row. Table and column names cannot be bound, so
// they come from the description.
bool Cadastro::referenciado(const QString &chave)
{
    for (const Referencia &r : descricao_.referencias) {
        db::Comando c(contexto_.banco(),
                      QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :Chave").arg(r.tabela, r.coluna));
        c.bind(QStringLiteral("Chave"), chave);
        if (c.primeira())
            return true;
    }
    return false;
}

void Cadastro::excluir()
{
    if (!podeExcluir())
        return;
    const QString chave = buffer_.value(descricao_.chave).toString();
    try {
        db::Transacao transacao(contexto_.banco());
        // The tables keep no foreign keys to the registers: the refusal is
        // ours. The row is locked before the references are counted, so a
        // workstation that locks it to refer to it waits for the delete.
        db::Comando trava(contexto_.banco(),
                          QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :Chave").arg(descricao_.tabela, descricao_.chave)
                              + contexto_.banco().dialeto().paraAtualizar());
        trava.bind(QStringLiteral("Chave"), chave).executar();
        // Throwing here leaves the transaction unconfirmed, so nothing is deleted and the row's
        // lock ends with it.
        if (referenciado(chave))
            throw Recusa(descricao_.mensagens.exclusaoFalhou);
        db::Comando c(contexto_.banco(),
                      QStringLiteral("DELETE FROM %1 WHERE %2 = :Chave").arg(descricao_.tabela, descricao_.chave));
        c.bind(QStringLiteral("Chave"), chave);
        c.executar();
        transacao.confirmar();
    } catch (const db::ErroBanco &) {
        throw Recusa(descricao_.mensagens.exclusaoFalhou);
    }

    linhas_.removerLinha(atual_);
    // The index stays and now shows the following row, unless the last one went: deleting index 2
    // of 3 rows gives 1, and deleting the sole row gives -1.
    if (atual_ >= linhas_.rowCount())
        atual_ = linhas_.rowCount() - 1;
    carregarBuffer();
}

}  // namespace ktrm
