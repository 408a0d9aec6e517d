#pragma once
// What the company window does to the database, reachable without it: the
// basket lookups of its two pages, the company save and the delivery periods
// of a company with the rewrite of their records' delivery window.

#include "platform/db/modelo_de_linhas.h"
#include "shell/cadastro.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace ktrm {

namespace db {
class Banco;
}

// The company register as data (list by trade name, the rows that keep a
// company from being deleted, the window's messages).
DescricaoDeCadastro cadastroDeEmpresas();

struct CestaEncontrada {
    QString codigo;
    QString descricao;
};

// The basket types whose description starts with `texto` (trimmed, any letter
// case), by description, never the code "00000": rows of CodigoDaCesta,
// Descricao. Every active or inactive type is offered.
void CarregarCestasPelaDescricao(db::Banco &banco, const QString &texto, db::ModeloDeLinhas &modelo);

// Choosing a basket by description: none found throws Recusa("Tipo de Cesta
// não Encontrado!") and the caller empties code and description; one is
// taken; with several `escolher` is asked (the window's picker over
// `modelo`) and returns the chosen row, or nothing for Cancel (no change).
std::optional<CestaEncontrada> CestaPelaDescricao(db::Banco &banco, const QString &texto, db::ModeloDeLinhas &modelo,
                                                  const std::function<std::optional<int>()> &escolher);

// A typed basket code, zero-padded: "00000" is refused with "Codigo não
// Permitido", a code not registered (or not a number) with "Codigo de Cesta
// não Cadastrado", naming `controle` for the focus.
CestaEncontrada CestaPeloCodigo(db::Banco &banco, const QString &codigo, const QString &controle = {});

// The description of a basket code, empty when the code is not registered.
QString MostrarTipoDeCesta(db::Banco &banco, const QString &codigo);

// Saves the company being typed: its basket code must be registered (else
// Recusa "Codigo de Cesta não Cadastrado" on DBEdit_CodigoDaCesta and nothing
// is stored); a new company takes its "EMPRESA" number in the insert's
// transaction.
void GravarEmpresa(Cadastro &empresas);

// The periods of one company, newest first, with their own row buffer.
class PeriodosDaEmpresa {
public:
    enum class Estado { Navegando, Editando, Inserindo };

    explicit PeriodosDaEmpresa(db::Banco &banco);

    // The periods of `empresa` (none while the company has no code yet).
    void abrir(const QString &empresa);
    const QString &empresa() const { return empresa_; }
    db::ModeloDeLinhas &linhas() { return linhas_; }
    Estado estado() const { return estado_; }
    int atual() const { return atual_; }
    bool irPara(int linha);

    QVariant valor(const QString &coluna) const { return buffer_.value(coluna); }
    // A typed value: a browsed period goes into edit state. The reference
    // month of a stored period is never rewritten, so it is not typed either.
    bool definir(const QString &coluna, const QVariant &valor);
    bool mesEditavel() const { return estado_ == Estado::Inserindo; }

    void novo();
    // On Recusa nothing was stored and the buffer keeps its state and values;
    // on AlteradaEmOutraEstacao (another workstation changed a column the
    // change writes since the period was read) it holds the period as it
    // now stands, browsing.
    void gravar();
    void cancelar();
    void excluir();

    bool podeNovo() const { return estado_ == Estado::Navegando && !empresa_.isEmpty(); }
    bool podeGravar() const { return estado_ != Estado::Navegando; }
    bool podeExcluir() const { return estado_ == Estado::Navegando && atual_ >= 0; }

private:
    void carregarBuffer();
    // The current period read again into the list and the buffer.
    void lerDeNovo();
    QVariantList linhaDoBuffer() const;
    QString incluir(const CestaEncontrada &cesta);
    void alterar(const CestaEncontrada &cesta);

    db::Banco &banco_;
    QString empresa_;
    db::ModeloDeLinhas linhas_;
    Estado estado_ = Estado::Navegando;
    int atual_ = -1;
    QHash<QString, QVariant> buffer_;
    QHash<QString, QVariant> antigo_;
};

}  // namespace ktrm
