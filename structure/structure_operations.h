// The examinations of a structure check, operations 1 to 9 (0, 10 and 11 are
// in checked_resources.h), and the method check they share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "structure/check_context.h"

// Operation 1: the users ('PAQz' 0) and groups ('PAQz' 1).
void CheckUsersAndGroups(StructureCheckContext& c);
// The Designer's record (112 bytes) and the first two users' count of the
// users resource, descrambled (the caller wipes them).  0, or 50 when 'PAQz'
// 0 is missing.
int16_t ReadFirstUsers(StructureCheckContext& c, std::vector<uint8_t>* first, int16_t* count,
                       std::vector<uint8_t>* second);

// The counts, sizes and members of descrambled users and groups resources.
void CheckAccountsBytes(const std::vector<uint8_t>& users, const std::vector<uint8_t>& groups,
                        bool* usersSound, bool* groupsSound);

// Operations 2 to 7.
void CheckLists(StructureCheckContext& c);
void CheckMenus(StructureCheckContext& c);
void CheckDatabaseMethods(StructureCheckContext& c);
void CheckProjectMethods(StructureCheckContext& c);
void CheckPictures(StructureCheckContext& c);
void CheckHelp(StructureCheckContext& c);

// Operations 8 and 9.
void CheckTablesAndForms(StructureCheckContext& c);
void CheckUnreferencedMethods(StructureCheckContext& c);

// Method errors.
enum : int16_t {
  kMethodSwapOverrun = 23,
  kMethodTokensOverrun = 32700,
  kMethodBadCommand = 32701,
  kMethodBadCode = 32702,
  kMethodBadOperator = 32703,
  kMethodBadLiteral = 32704,
  kMethodBadField = 32705,
  kMethodBadParameter = 32706,
  kMethodMissingLine = 32707,
  kMethodMissing = -192,
};

// Checks method id (owner type and id for the log; tree: the owner table's
// fields, null for none) and, in a repair, writes it or its replacement.
// 0 sound, -192 missing, else a method error.
int16_t CheckMethod(int16_t id, const std::string& name, TbxResType ownerType, int16_t ownerId,
                    const TableTree* tree, StructureCheckContext& c);
// The token check of a method resource's bytes: 0 or a method error.
int16_t VerifyMethodTokens(const std::vector<uint8_t>& method, bool foreignOrder,
                           const TableTree* tree, const StructureCheckContext& c);
// One line's tokens (a CodeLine's bytes): 0 or 32700 .. 32706.
int16_t VerifyMethodLineTokens(const uint8_t* line, int32_t size, const TableTree* tree,
                               const StructureCheckContext& c);
// Rewrites the old plug-in command numbers of a method (12256 and n >= 206
// become 13000 and n - 205); true when something changed.
bool RepairMethodCommandNumbers(std::vector<uint8_t>* method);
