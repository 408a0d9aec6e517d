#pragma once
// Import of the street guide's index (Cartoplam) from the fixed-width file
// supplied with the guide. The file is checked whole first; the index is then
// replaced (or extended) in one transaction, so a failure or a cancel leave
// the old index as it was.

#include "shell/troca_de_arquivos.h"

#include <QByteArrayView>
#include <QString>

namespace ktrm {

namespace db {
class Banco;
}

inline const QString MensagemExcluiBaseAntiga =
    QStringLiteral("Exclui a Base de Dados Antiga para depois Importar? ( ( ( RECOMENDAVEL ) ) )");
inline const QString MensagemImportacaoCartoplamNaoEfetuada =
    QStringLiteral("Importação não efetuada, a Base de Dados Antiga foi mantida");
inline const QString MensagemImportacaoCartoplamCancelada =
    QStringLiteral("Importação cancelada, a Base de Dados Antiga foi mantida");
// The field a refused file's name is typed again in.
inline const QString CampoDoArquivoCartoplam = QStringLiteral("Edit_Origem");

// One street of the file: the columns it fills.
struct LinhaCartoplam {
    QString cep;        // columns 1-9, as they stand
    QString nome;       // 11-70, also NOMECLASS and NOMEPOP
    QString pa;         // 82-84
    QString logr;       // 119-123
    QString bairro;     // 135-161, also LOCALIDADE
    QString pg;         // page (171-173) "-" square (175-176), each trimmed
    QString desdobr;    // 180-228
};

// One line's bytes (Windows-1252; a final CR dropped); fields past a short
// line's end are empty; all but the postal code trimmed.
LinhaCartoplam LerLinhaCartoplam(QByteArrayView bytes);

struct ResultadoCartoplam {
    int totalLido = 0;
    int atualizados = 0;
    int cancelados = 0;
};

// Pass 1 (no database) counts and checks every line: a line holding a NUL is
// asked about (No ends with nothing changed, Yes skips it); a blank line is
// skipped without a question; both count as "Cancelados". A file without a
// street refuses the import. Pass 2, one transaction: the import lock (other
// readers keep reading the old rows), every row deleted when `substituir`,
// the accepted lines inserted in batches; then the statistics are gathered.
// Any failure or a cancel throw Recusa with "Importação não efetuada, a Base
// de Dados Antiga foi mantida" and the reason, or "Importação cancelada, a
// Base de Dados Antiga foi mantida"; the index stays as it was.
ResultadoCartoplam ImportarArquivo(db::Banco &banco, const QString &caminho, bool substituir,
                                   const PerguntaDeLinha &perguntas, const Progresso &progresso = {});

}  // namespace ktrm
