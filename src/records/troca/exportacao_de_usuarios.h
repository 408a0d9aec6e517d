#pragma once
// Export of a company's employees (registration and name) to a fixed-width
// text file: "Registro" 20 and "Nome" 60, left-aligned, blank-padded.

#include "shell/troca_de_arquivos.h"

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemUsuariosNaoEncontrado = QStringLiteral("Usuarios não Encontrado");
inline const QString MensagemArquivoDestinoNaoInformado = QStringLiteral("Arquivo Destino não foi informado....");
inline const QString MensagemTransferenciaTerminada = QStringLiteral("Transferencia terminada");

// "Ativos", "Inativos", "Todos".
enum class SituacaoDoUsuario { Ativos, Inativos, Todos };

int ContarUsuarios(db::Banco &banco, const QString &empresa, SituacaoDoUsuario situacao);

// The name proposed for a company's file: its first 8 characters of
// Fantasia, each character other than a letter, digit, blank, "-" or "_"
// made "_", followed by ".TXT".
QString NomeDoArquivoDeUsuarios(const QString &fantasia);

// A destination without an extension gets ".TXT".
QString ComExtensaoTxt(const QString &caminho);

// Writes the employees ordered by Registro then Usuario, read in pages, to a
// temporary file renamed onto `caminho` at the end: a failure or a cancel
// leave the old file. Returns the lines written; throws Recusa with the
// file's error.
qint64 ExportarUsuarios(db::Banco &banco, const QString &empresa, SituacaoDoUsuario situacao, const QString &caminho,
                        const Progresso &progresso = {});

}  // namespace ktrm
