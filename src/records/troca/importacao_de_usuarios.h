#pragma once
// Import of a company's employees from another system's fixed-width file,
// by a stored layout (UsuarioImportar) that says where each field lies.

#include "shell/troca_de_arquivos.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString LayoutSistemaParaSistema = QStringLiteral("SISTEMA->SISTEMA");
inline const QString LayoutSistemaAntigo = QStringLiteral("SISTEMA ANTIGO");
// The layout that replaces the company's active register with the file.
inline const QString LayoutVrKuq = QStringLiteral("VR->KUQ");

// The employee fields a layout places, in the window's order.
const QStringList &CamposDoLayout();

struct LayoutDeUsuario {
    QString codigo;
    QString descricao;
    QMap<QString, QString> posicoes;   // field -> "SSS/LLL"
};

// Empresa, Cgc, Fantasia, RazaoSocial of every company by Fantasia: the
// company lists of the import and export windows.
QList<QVariantList> EmpresasParaTroca(db::Banco &banco);

// Inserts each built-in layout whose Descricao no row has yet.
void SemearLayouts(db::Banco &banco);
QList<LayoutDeUsuario> LerLayouts(db::Banco &banco);
// A new layout: the next "USUARIO IMPORTAR" number. Returns the code.
QString IncluirLayout(db::Banco &banco, const LayoutDeUsuario &layout);
// Writes the positions; the description stays as it was inserted.
void AlterarLayout(db::Banco &banco, const LayoutDeUsuario &layout);
void ExcluirLayout(db::Banco &banco, const QString &codigo);

struct ResultadoDaImportacao {
    int totalLido = 0;
    int atualizados = 0;
    int cancelados = 0;
};

// Refused (Recusa) before anything is read when a position is not SSS/LLL
// (naming the field). The first pass asks about each line without a
// registration; the second writes the accepted lines in one transaction
// (with "VR->KUQ", after making the company's employees inactive). Any
// refusal, a "No" or a cancel leave every employee as it was.
ResultadoDaImportacao ImportarUsuarios(db::Banco &banco, const LayoutDeUsuario &layout, const QString &empresa,
                                       const QString &caminho, const QDate &hoje, const PerguntaDeLinha &pergunta,
                                       const Progresso &progresso = {});

// What the import of the voucher firm's file and this one share: inside the
// caller's transaction, lock the "USUARIO" series row then the company row,
// refusing a company that is gone.
void BloquearEmpresaParaImportar(db::Banco &banco, const QString &empresa);

// Inserts the employee of (Empresa, Registro) in `valores` with the next
// "USUARIO" code, or updates it when the company has it already.
void GravarUsuarioImportado(db::Banco &banco, const QString &empresa, const QString &registro,
                            const QList<QPair<QString, QVariant>> &valores);

}  // namespace ktrm
