/*
 * Picks the storage implementation from the URL's prefix and refuses other prefixes.
 */
#include "Store.h"

#include <stdexcept>

#include "PostgresStore.h"
#include "SqliteStore.h"

namespace ra::services {

std::unique_ptr<Store> Store::Open(const std::string& url, int connections) {
  // The prefix "sqlite:" is 7 characters, so "sqlite:data/game.db" opens data/game.db.
  if (url.starts_with("sqlite:")) return std::make_unique<SqliteStore>(url.substr(7), connections);
  if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
    return std::make_unique<PostgresStore>(url, connections);
  throw std::runtime_error("--db \"" + url +
                           "\": use sqlite:PATH or postgresql://USER@HOST:PORT/DATABASE");
}

}  // namespace ra::services
