// SPDX-License-Identifier: MIT
#include "platform/atspi_wire_refusal.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace {

// The paths of the bridge's objects, the application's root among them.
constexpr char AccessiblePaths[] = "/org/a11y/atspi/";

std::atomic<bool> installed{false};

// Whether a complete type, or a run of them, holds only plain values:
// numbers, strings, object paths, signatures and file descriptors.
bool Plain(const char* signature)
{
    return std::strpbrk(signature, "a({rev") == nullptr;
}

// The arguments, top-level: plain, or variants of one plain value. (A
// variant's content is read from its own signature, in the message; nothing
// of an array is walked.)
bool ArgumentsArePlain(DBusMessage* message)
{
    const char* signature = dbus_message_get_signature(message);
    if (!signature)
        return true;
    if (std::strpbrk(signature, "a({re"))
        return false;
    if (!std::strchr(signature, 'v'))
        return true;
    DBusMessageIter argument;
    if (!dbus_message_iter_init(message, &argument))
        return true;
    do {
        if (dbus_message_iter_get_arg_type(&argument) != DBUS_TYPE_VARIANT)
            continue;
        DBusMessageIter content;
        dbus_message_iter_recurse(&argument, &content);
        char* held = dbus_message_iter_get_signature(&content);
        const bool plain = held && Plain(held);
        dbus_free(held);
        if (!plain)
            return false;
    } while (dbus_message_iter_next(&argument));
    return true;
}

DBusHandlerResult RefuseNestedArguments(DBusConnection* connection, DBusMessage* message, void*)
{
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* path = dbus_message_get_path(message);
    if (!path || std::strncmp(path, AccessiblePaths, sizeof AccessiblePaths - 1) != 0)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (ArgumentsArePlain(message))
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (!dbus_message_get_no_reply(message)) {
        DBusMessage* error = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS,
                                                    "no accessible object takes arguments that hold other values");
        if (error) {
            dbus_connection_send(connection, error, nullptr);
            dbus_message_unref(error);
        }
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

// Marks a connection the refusal stands on, freed with the connection.
dbus_int32_t refusedSlot = -1;

using AddFilter = dbus_bool_t (*)(DBusConnection*, DBusHandleMessageFunction, void*, DBusFreeFunction);

AddFilter RealAddFilter()
{
    static const auto real = reinterpret_cast<AddFilter>(dlsym(RTLD_NEXT, "dbus_connection_add_filter"));
    return real;
}

} // namespace

// Qt's D-Bus layer adds its one handler of each connection it makes as a
// filter, through this function of libdbus: the program's own definition
// stands in for libdbus's, adds the refusal first (libdbus runs a
// connection's filters in the order they were added), then Qt's. Any
// filter added later runs after both, as it would have.
extern "C" dbus_bool_t dbus_connection_add_filter(DBusConnection* connection, DBusHandleMessageFunction function,
                                                  void* data, DBusFreeFunction freeData)
{
    const AddFilter real = RealAddFilter();
    if (!real)
        return FALSE;
    // (The slot is the program's for its whole run.)
    static const bool slotAllocated = dbus_connection_allocate_data_slot(&refusedSlot);
    if (connection && slotAllocated && function != RefuseNestedArguments &&
        !dbus_connection_get_data(connection, refusedSlot) &&
        real(connection, RefuseNestedArguments, nullptr, nullptr)) {
        dbus_connection_set_data(connection, refusedSlot, connection, nullptr);
        installed = true;
    }
    return real(connection, function, data, freeData);
}

namespace platform {

bool WireRefusalInstalled()
{
    return installed;
}

} // namespace platform
