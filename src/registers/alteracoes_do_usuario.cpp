/*
 * Shows the history rows of one user in a grid, with the current row spelled out in read-only
 * fields. carregar fills the model and selects a row; from then on each row change refreshes the
 * fields and emits linhaMudou. Grid, fields and atual() all read the same model, alteracoes_.
 */
#include "alteracoes_do_usuario.h"

#include "platform/ui/campos.h"
#include "platform/ui/escolha.h"
#include "registers/pesquisa_de_usuarios.h"

#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {
QString L(const char *texto) { return QString::fromUtf8(texto); }
}  // namespace

AlteracoesDoUsuario::AlteracoesDoUsuario(QWidget *parent)
    : QWidget(parent)
    , alteracoes_(ColunasDasAlteracoes())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grade_ = ui::gradeDeConsulta(this, "DBGrid_Alteracoes", &alteracoes_,
                                 {{L("DataAlteracao")}, {L("Operacao")}, {L("Login")}, {L("Programa")}});
    layout->addWidget(grade_, 1);
    DBNavigator2 = new ui::Navegador(grade_, this);
    DBNavigator2->setObjectName(L("DBNavigator2"));
    layout->addWidget(DBNavigator2);

    auto *detalhe = new QWidget(this);
    QFormLayout *formulario = formularioRolavel(detalhe);
    for (const db::ColunaDoModelo &c : ColunasDasAlteracoes()) {
        // Object names are built from the column, such as DBEditAlterado_Login for Login. The
        // temporary bytes live until the call ends.
        QLineEdit *e = ui::campoDeTexto(this, ("DBEditAlterado_" + c.nome.toLatin1()).constData(), true);
        campos_.insert(c.nome, e);
        formulario->addRow(c.titulo, e);
    }
    layout->addWidget(detalhe, 2);
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // The fields are refreshed before the signal, so a listener finds the page already on the
        // new row.
        mostrar();
        Q_EMIT linhaMudou();
    });
}

void AlteracoesDoUsuario::carregar(db::Banco &banco, const QString &usuario)
{
    if (usuario.isEmpty())
        alteracoes_.definirLinhas({});
    else
        CarregarAlteracoes(banco, usuario, alteracoes_);
    if (alteracoes_.rowCount() > 0)
        grade_->setCurrentIndex(grade_->model()->index(0, 0));
    DBNavigator2->atualizar();
    // Called directly because an empty list sets no current row here, and the fields must still be
    // blanked.
    mostrar();
}

LinhaDeUsuario AlteracoesDoUsuario::atual() const
{
    LinhaDeUsuario linha;
    const int i = ui::linhaAtual(grade_);
    if (i < 0)
        return linha;
    for (const QString &coluna : alteracoes_.colunas())
        linha.insert(coluna, alteracoes_.valor(i, coluna));
    return linha;
}

void AlteracoesDoUsuario::mostrar()
{
    const int i = ui::linhaAtual(grade_);
    // Keys of campos_ are column names, so each field fetches its own value; no current row gives
    // empty text.
    for (auto it = campos_.begin(); it != campos_.end(); ++it)
        it.value()->setText(i < 0 ? QString() : TextoDoCampo(alteracoes_.valor(i, it.key())));
}

}  // namespace ktrm
