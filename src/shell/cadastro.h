#pragma once
// The rules shared by every register window: a register described as data,
// its list of rows, the row buffer with its states and old values, the
// searches, and the save and delete of a row. Windows only show them: a
// refusal comes back as Recusa, and the window asks and tells.

#include "platform/db/modelo_de_linhas.h"
#include "platform/db/textos.h"
#include "shell/numero.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace ktrm {

class Contexto;

struct CriterioDeBusca {
    // Chave: a typed key (not a number), upper-cased and cut to the key's
    // width. Filtro: a fixed condition, listed as soon as it is chosen.
    enum Tipo { Codigo, Texto, Chave, Filtro };
    QString nome;     // item of the criterion list
    Tipo tipo = Codigo;
    QString coluna;   // as written in the list's query ("V.NomeDoVendedor"); Filtro: the condition
};

// Rows of another table that still use a row of the register.
struct Referencia {
    QString tabela;
    QString coluna;
};

struct MensagensDeCadastro {
    QString naoEncontrado;
    QString alteracaoFalhou;
    QString inclusaoFalhou;
    QString exclusaoFalhou;
    // Shown after exclusaoFalhou, where a register tells a refused delete twice.
    QString exclusaoFalhouDepois;
    // A change refused because another workstation changed the row since it
    // was read; %1 is the row's key.
    QString alteradaEmOutraEstacao = QStringLiteral("O registro %1 foi alterado em outra estação.");
};

using Caixa = db::Caixa;

struct DescricaoDeCadastro {
    QString tabela;
    QString chave;
    int largura = 0;
    Serie serie;
    // The list's query without its conditions, and the condition every
    // search keeps (a join); the searches add theirs after it.
    QString consulta;
    QString condicaoFixa;
    QString ordem;                   // ORDER BY of the list
    QStringList colunas;             // columns of a row, in the order of the query's select list
    QStringList colunasGravadas;     // written by insert and change (the key included)
    QHash<QString, Caixa> caixas;    // how typed letters are stored per column
    QList<CriterioDeBusca> criterios;
    QList<Referencia> referencias;
    bool confirmaExclusao = true;
    MensagensDeCadastro mensagens;
    // Values a new row starts with.
    QHash<QString, QVariant> valoresIniciais;
    // The key is typed by the operator: no series; a change never rewrites it.
    bool chaveDigitada = false;
    // A typed key as stored (say, a plate typed without its dash).
    std::function<QString(const QString &)> normalizarChave;
    // Written by a change; empty: colunasGravadas without the key.
    QStringList colunasDaAlteracao;
    // Values a new row takes just before its insert, in its transaction
    // (the server's time).
    std::function<void(Contexto &, QHash<QString, QVariant> &linha)> antesDeIncluir;
    // Further writes of a new row, in its insert's transaction once the row
    // is in (its key included); whatever it throws undoes the whole insert.
    std::function<void(Contexto &, const QHash<QString, QVariant> &linha)> aoIncluir;
};

class Cadastro {
public:
    enum class Estado { Navegando, Editando, Inserindo };

    Cadastro(Contexto &contexto, DescricaoDeCadastro descricao);

    const DescricaoDeCadastro &descricao() const { return descricao_; }
    db::Banco &banco() const;
    db::ModeloDeLinhas &linhas() { return linhas_; }
    Estado estado() const { return estado_; }

    // The list on every row of the table.
    void abrir();

    // Runs the search of criterion `criterio` for `texto` and returns the text
    // the search field shows afterwards (a code comes back zero-padded).
    // `encontrou` tells whether any row came back (the window then says
    // mensagens.naoEncontrado). A code that is not a number is refused
    // (Recusa) and the list stays as it was.
    QString pesquisar(int criterio, const QString &texto, bool *encontrou = nullptr);

    // The current row of the list (-1 = none). Moving is refused while a row
    // is being edited or inserted.
    int atual() const { return atual_; }
    bool irPara(int linha);

    // The row buffer: the current row's values, or the new row's.
    QVariant valor(const QString &coluna) const { return buffer_.value(coluna); }
    QVariant valorAntigo(const QString &coluna) const { return antigo_.value(coluna); }
    // A typed value: a browsed row goes into edit state. False when there is
    // no row to edit.
    bool definir(const QString &coluna, const QVariant &valor);

    void novo();
    // Stores the buffer. On Recusa nothing was stored; the buffer keeps its
    // state and the typed values. A change holds only while the stored row
    // still has what was read of the columns it writes: when another
    // workstation changed one of them, AlteradaEmOutraEstacao, and the row
    // and the buffer hold the row as it now stands, browsing.
    void gravar();
    void cancelar();
    // Deletes the current row (the window asked first where the register
    // confirms). Recusa: the row stays.
    void excluir();

    bool podeNovo() const { return estado_ == Estado::Navegando; }
    bool podeGravar() const { return estado_ != Estado::Navegando; }
    bool podeCancelar() const { return podeGravar(); }
    bool podeExcluir() const { return estado_ == Estado::Navegando && linhas_.rowCount() > 0 && atual_ >= 0; }
    // Criterion `criterio` lists as soon as it is chosen.
    bool listaAoEscolher(int criterio) const;
    bool podeImprimir() const { return estado_ == Estado::Navegando && linhas_.rowCount() > 0; }

private:
    void carregar(const QString &condicao, const QString &parametro, const QVariant &valor);
    void carregarBuffer();
    // The current row read again by its key into the list and the buffer.
    void lerDeNovo(const QVariant &chave);
    QVariantList linhaDoBuffer() const;
    bool referenciado(const QString &chave);
    QVariant comCaixa(const QString &coluna, const QVariant &valor) const;

    Contexto &contexto_;
    DescricaoDeCadastro descricao_;
    db::ModeloDeLinhas linhas_;
    Estado estado_ = Estado::Navegando;
    int atual_ = -1;
    QHash<QString, QVariant> buffer_;
    QHash<QString, QVariant> antigo_;
};

}  // namespace ktrm
