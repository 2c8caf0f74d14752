#include "app/models/api/account_record.h"

#include "engine/json/json_reader.h"

namespace vorn {

AccountRecord AccountRecord::fromJson(const engine::Json& json) {
  const engine::JsonReader record(json);
  return AccountRecord{
      .username = record.string("username"),
      .email = record.string("email"),
      .accountType = record.integer("account-type"),
      .active = record.boolean("active"),
      .created = record.string("created"),
      .gumroad = record.string("gumroad"),
      .shopify = record.string("shopify"),
      .session = record.optionalString("session"),
      .charge = record.boolean("charge"),
      .apiKey = record.string("api-key"),
  };
}

}  // namespace vorn
