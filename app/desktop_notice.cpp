#include "app/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <utility>

#include "app/start_up.h"
#include "system/error.h"

namespace zk {
namespace {

DesktopNotice::Sender& SenderSlot() {
  static DesktopNotice::Sender sender;
  return sender;
}

std::function<DesktopNotice::Clock::time_point()>& ClockSlot() {
  static std::function<DesktopNotice::Clock::time_point()> now;
  return now;
}

DesktopNotice::Clock::time_point Now() {
  return ClockSlot() ? ClockSlot()() : DesktopNotice::Clock::now();
}

constexpr char kService[] = "org.freedesktop.Notifications";

// The notification service's Notify, called without waiting for its
// answer: a service that is slow or gone costs the window nothing. Where
// the session has no bus, or the bus no such service and none it could
// start, nothing is sent.
void SendToService(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  const QDBusConnectionInterface* names = bus.interface();
  if (names == nullptr) return;
  const QString service = QLatin1String(kService);
  if (!names->isServiceRegistered(service).value() &&
      !names->activatableServiceNames().value().contains(service))
    return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      service, QStringLiteral("/org/freedesktop/Notifications"), service, QStringLiteral("Notify"));
  // app name, replaces id, icon, summary, body, actions, hints, timeout
  // (-1: the server's own).
  call << QString::fromUtf8(kAppTitle) << 0u << QString::fromLatin1(kDesktopName) << summary
       << body << QStringList() << QVariantMap{{QStringLiteral("desktop-entry"),
                                                QString::fromLatin1(kAppId)}}
       << -1;
  bus.call(call, QDBus::NoBlock);
}

}  // namespace

void DesktopNotice::SetSender(Sender sender) { SenderSlot() = std::move(sender); }

void DesktopNotice::SetClock(std::function<Clock::time_point()> now) {
  ClockSlot() = std::move(now);
}

void DesktopNotice::RunStarted() {
  started_ = Now();
  due_ = true;
}

bool DesktopNotice::RunEnding(bool active, const QString& summary) {
  if (!due_) return false;
  due_ = false;
  if (active || Now() - started_ < kLongRun) return false;
  const QString title = QString::fromUtf8(kAppTitle);
  if (SenderSlot())
    SenderSlot()(title, summary);
  else
    SendToService(title, summary);
  return true;
}

}  // namespace zk
