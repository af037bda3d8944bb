#pragma once

// Installs the dispatcher through which queued native messages reach the script methods of the
// named game objects' behaviours (SendMessage of the script behaviours).
void InstallQuenixScriptMessageDispatcher();
