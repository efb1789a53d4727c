#pragma once
// A thin RAII layer over SQLite for the backend service. Only prepared statements with bound
// parameters exist here: there is deliberately no way to run text assembled at run time, so
// no value from a request can ever become SQL. Statements are prepared once and reused.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

class SqliteStatement {
  public:
    enum class StepResult { Row, Done, Error };

    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    bool Valid() const { return statement_ != nullptr; }

    // Parameters are numbered from 1, as in SQLite. Text and blobs are copied.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& BindBlob(int index, const void* data, std::size_t size);
    SqliteStatement& BindNull(int index);

    StepResult Step();
    // Steps until done; true when no step failed.
    bool Run();

    std::string ColumnText(int column) const;
    std::int64_t ColumnInt64(int column) const;
    bool ColumnIsNull(int column) const;

    // Readies the statement for its next use: clears the bindings.
    void Reset();

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
  public:
    // Opens or creates the file (created readable by its owner only). Nullptr with `error`
    // set when the file cannot be opened.
    static std::unique_ptr<SqliteDatabase> Open(const std::filesystem::path& file, std::string* error);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // `sql` is a constant of the calling code, one statement.
    SqliteStatement Prepare(const char* sql);
    // Runs one constant statement without parameters (schema, pragmas, transactions).
    bool Execute(const char* sql);
    std::string LastError() const;
    // True when the last failure was a constraint violation (e.g. a UNIQUE column).
    bool LastWasConstraint() const;

  private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

// A transaction that rolls back unless committed.
class SqliteTransaction {
  public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    bool Began() const { return began_; }
    bool Commit();

  private:
    SqliteDatabase& db_;
    bool began_ = false;
    bool done_ = false;
};

}  // namespace backend
