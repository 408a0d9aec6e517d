#pragma once
// How the street guide shows its columns: the postal code with its dash and
// the guide's page from the PG column ("12-A1" is page 012, square A1).

#include <QString>

namespace ktrm {

// A text longer than 4 characters gets "-" before its 6th ("01310100" is
// "01310-100", "01310" is "01310-"); a shorter one stays as it is.
QString CepComTraco(const QString &cep);

// The page of a PG value, three digits: its first 3, 2 or 1 characters for a
// value of 6, 5 or 4 characters; anything else has no page (empty).
QString PaginaDoPG(const QString &pg);

}  // namespace ktrm
