#pragma once
// The result file sent back to the voucher firm: for one reference month,
// one line per record carrying its bar code, telling whether and when it was
// delivered and, when not, a reason taken from its latest occurrence.

#include "shell/troca_de_arquivos.h"

#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemSemMovimentoNoPeriodo = QStringLiteral("Não Existe Movimento para o Período Informado");

// Records of the month ("MM/yyyy" as stored) that carry a bar code.
int ContarFichasComCodigoDeBarras(db::Banco &banco, const QString &mesDeReferencia);

// Writes the month's lines ordered by Controle to a temporary file renamed
// onto `caminho`: bar code (12), "S"/"N", delivery date dd/MM/yyyy or 10
// blanks, reason ("8" delivered; undelivered by the latest occurrence's type:
// "002" 3, "013" 7, "011" 4, "017" 5, else 8) and, for an undelivered "8"
// with an occurrence, up to 60 characters of its type's description.
// Refused (Recusa) with "Não Existe Movimento para o Período Informado" when
// the month has none, or with the file's error. Returns the lines written.
qint64 GerarArquivo(db::Banco &banco, const QString &mesDeReferencia, const QString &caminho,
                    const Progresso &progresso = {});

}  // namespace ktrm
