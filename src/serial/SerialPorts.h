#pragma once

// The COM numbers of this run: the devices a source lists, kept on their COMs by a
// ComPortAssignment. refresh() lists the devices again (the port dialog does so when shown
// and when its COM list opens); a fixed COM whose path the source does not list (a
// pseudo-terminal, a link the user named) counts as present while the path exists.
// Listing the system's devices is slow, so nothing is listed until refresh() or until
// pathFor() is asked about a COM that is not fixed; until then the assignment holds the
// fixed COMs alone. The serial backend resolves COM numbers through pathFor(), so an open
// COM keeps its device until it is opened again.

#include <QMap>
#include <QString>

#include "serial/ComPortAssignment.h"
#include "serial/PortDiagnosis.h"
#include "serial/SerialDevices.h"

class SerialPorts {
 public:
  SerialPorts(SerialDeviceSource& source, const QMap<int, QString>& fixedPaths);

  void refresh();
  const ComPortAssignment& assignment() const { return assignment_; }
  bool isFixed(int com) const { return !fixedPaths_.value(com).isEmpty(); }
  QString pathFor(int com);
  // Why com's device cannot be opened, from what the source tells about it now.
  PortDiagnosis diagnose(int com);

 private:
  // Takes the devices listed, with every fixed COM whose path exists among them.
  void update(QList<SerialDevice> devices);

  SerialDeviceSource& source_;
  QMap<int, QString> fixedPaths_;
  ComPortAssignment assignment_;
  bool listed_ = false;
};
