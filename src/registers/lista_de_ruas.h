#pragma once
// The street grid of both street windows: a read-only grid over a list read
// a page at a time, replaced by each search.

#include "registers/regras_do_cartoplam.h"

#include <QObject>
#include <memory>
#include <optional>

class QTableView;
class QWidget;

namespace ktrm {

class Sessao;

class ListaDeRuas : public QObject {
    Q_OBJECT

public:
    // Makes the grid DBGrid_Cartoplam in `dono`; empty until the first search.
    ListaDeRuas(Sessao &sessao, QWidget *dono);
    ~ListaDeRuas() override;

    QTableView *grade() const { return grade_; }
    db::ModeloPaginado *lista() const { return lista_.get(); }
    int linhas() const;
    // Counts and reads the first page of `consulta`; its first row becomes current.
    void mostrar(db::ConsultaPaginada consulta);
    // The street under the grid's cursor.
    std::optional<RuaDoCartoplam> atual() const;

private:
    Sessao &sessao_;
    QTableView *grade_;
    std::unique_ptr<db::ModeloPaginado> lista_;
};

}  // namespace ktrm
