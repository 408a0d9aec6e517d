#pragma once
// The split of the voucher firm's beneficiary file by basket code: the file
// is loaded into the work table Ticket and one file per basket code is made
// from those rows, each line back in the 1258-column layout.

#include "shell/troca_de_arquivos.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ktrm {

namespace db {
class Banco;
}
namespace files {
class FileWriter;
}

// "Neste Arquivo tem N Tipo{s} de Cesta, Deseja Separar Agora?"
QString PerguntaDaSeparacao(int tipos);

// The basket files of one load, written to temporary files: gravar() puts
// them in place, descartar() (or the destructor) drops them.
class SeparacaoDeCestas {
public:
    SeparacaoDeCestas();
    ~SeparacaoDeCestas();
    SeparacaoDeCestas(const SeparacaoDeCestas &) = delete;
    SeparacaoDeCestas &operator=(const SeparacaoDeCestas &) = delete;

    qint64 linhasCarregadas() const { return linhas_; }
    int tipos() const { return int(codigos_.size()); }
    const QStringList &codigos() const { return codigos_; }   // trimmed, in file order
    const QStringList &caminhos() const { return caminhos_; }

    // Renames every file into place; Recusa with the file's error when one fails.
    void gravar();
    void descartar();

private:
    friend std::unique_ptr<SeparacaoDeCestas> ProcessarArquivo(db::Banco &, const QString &, const QString &,
                                                              const PerguntaDeLinha &, const Progresso &);
    qint64 linhas_ = 0;
    QStringList codigos_;
    QStringList caminhos_;
    std::vector<std::unique_ptr<files::FileWriter>> arquivos_;
};

// Pass 1 reads the whole file: a line with text past column 1258 is asked
// about (No: nothing is written), and a basket code that cannot name a file
// in `pasta` refuses the whole run, naming it. Pass 2, in one transaction
// holding Ticket against every other load: empty it, load the accepted
// lines, and prepare the basket files (named by the trimmed code and
// ".TXT") from its rows in file order. The table stays loaded.
std::unique_ptr<SeparacaoDeCestas> ProcessarArquivo(db::Banco &banco, const QString &caminho, const QString &pasta,
                                                    const PerguntaDeLinha &pergunta, const Progresso &progresso = {});

}  // namespace ktrm
