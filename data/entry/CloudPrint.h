#pragma once
// The web data service as the print settings' cloud print service: the service
// page's picker fetches the print-service list through it (behind the wait
// dialog), and the sample print sends a SERVICE target's job through it.

#include "data/entry/WebCall.h"
#include "printing/PortEditors.h"

namespace tarnok {

// The two calls over service (the process's one in the program). The list runs through wait,
// with "正在加载打印服务列表..."; the print runs on the calling thread.
CloudPrintCalls DataServiceCloudPrint(DataService* service, WaitRunner wait = RunWithoutWaitDialog);

}  // namespace tarnok
